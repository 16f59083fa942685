/*
 * Talks to the Firebird service manager and keeps its answers as texts. Attach obtains the service
 * handle that each query needs; Detach or the destructor gives it up. The texts fetched stay
 * readable after a detach.
 */
#include "platform/firebird/fbservices.h"

#include "foundation/trace.h"
#include "platform/core/cp1252.h"
#include "platform/firebird/fbclient.h"
#include "platform/firebird/fbcodepage.h"
#include "platform/firebird/fbinforeply.h"
#include "platform/firebird/fbparamblocks.h"

namespace zor {

FbServices::FbServices() = default;

FbServices::~FbServices() {
    try {
        // An exception leaving a destructor would end the program, so a failed detach is only
        // traced.
        Detach();
    } catch (const std::exception& error) {
        ZTRACE(tlError, std::string("FbServices destroyed: ") + error.what());
    }
}

std::string FbServices::ServiceName() const {
    return protocol_ == FbProtocol::Local ? "service_mgr" : serverName_ + ":service_mgr";
}

void FbServices::Attach() {
    if (Active()) return;
    // The same clumplets as a database attach, under the service block's own
    // version tag.
    ParameterBlock spb = BuildDatabaseParameterBlock(params_, kCodePageUtf8);
    // The first byte, the database block's version, is replaced, and the second version byte goes
    // in behind it, ahead of the parameters.
    spb.front() = isc_spb_version;
    spb.insert(spb.begin() + 1, isc_spb_current_version);
    const std::string name = ServiceName();
    service_ = fb::Guard([&] {
        return fb::Provider()->attachServiceManager(&fb::Status(), name.c_str(), static_cast<unsigned>(spb.size()),
                                                    spb.data());
    });
}

void FbServices::Detach() {
    if (!service_) return;
    Firebird::IService* service = service_;
    // Cleared first, so the object counts as detached even when the call fails. A successful
    // detach also releases the interface; after a failed one that is left to do here.
    service_ = nullptr;
    try {
        fb::Guard([&] { service->detach(&fb::Status()); });
    } catch (...) {
        service->release();
        throw;
    }
}

std::string FbServices::Query(unsigned char item) {
    if (!service_) throw FbError("Service is not attached");
    std::string buffer(4096, '\0');
    fb::Guard([&] {
        service_->query(&fb::Status(), 0, nullptr, 1, &item, static_cast<unsigned>(buffer.size()),
                        reinterpret_cast<unsigned char*>(buffer.data()));
    });
    // A reply without the item asked for gives an empty text.
    for (const InfoItem& reply : ParseInfoReply(buffer))
        if (reply.Tag == item) return DecodeUtf8OrCp1252(reply.Data);
    return {};
}

void FbServices::FetchVersionInfo() {
    implementation_ = Query(isc_info_svc_implementation);
    version_ = Query(isc_info_svc_server_version);
}

void FbServices::FetchConfigParams() { baseLocation_ = Query(isc_info_svc_get_env); }

}  // namespace zor

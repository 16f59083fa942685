#pragma once
// The server's service manager, as far as the framework uses it: attach
// (locally through the embedded engine, or over TCP to "host/port"), read
// the implementation and version texts and the server's base folder,
// detach.

#include <string>

#include "platform/core/stringlist.h"

namespace Firebird {
class IService;
}

namespace zor {

enum class FbProtocol { Local, TCP };

class FbServices {
public:
    FbServices();
    ~FbServices();
    FbServices(const FbServices&) = delete;
    FbServices& operator=(const FbServices&) = delete;

    FbProtocol Protocol() const { return protocol_; }
    void SetProtocol(FbProtocol protocol) { protocol_ = protocol; }
    // "host" or "host/port"; unused for a local attach.
    const std::string& ServerName() const { return serverName_; }
    void SetServerName(std::string name) { serverName_ = std::move(name); }
    // user_name, password.
    StringList& Params() { return params_; }

    bool Active() const { return service_ != nullptr; }
    void Attach();
    void Detach();
    void SetActive(bool active) { active ? Attach() : Detach(); }

    // Fill ServerImplementation and ServerVersion.
    void FetchVersionInfo();
    // Fills BaseLocation.
    void FetchConfigParams();
    const std::string& ServerImplementation() const { return implementation_; }
    const std::string& ServerVersion() const { return version_; }
    const std::string& BaseLocation() const { return baseLocation_; }

    // "service_mgr" or ServerName + ":service_mgr".
    std::string ServiceName() const;

private:
    std::string Query(unsigned char item);

    FbProtocol protocol_ = FbProtocol::Local;
    std::string serverName_;
    StringList params_;
    Firebird::IService* service_ = nullptr;
    std::string implementation_;
    std::string version_;
    std::string baseLocation_;
};

}  // namespace zor

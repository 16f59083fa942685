#include "platform/firebird/fbclient.h"

namespace zor::fb {

Firebird::IMaster* Master() {
    static Firebird::IMaster* const master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil* Util() {
    static Firebird::IUtil* const util = Master()->getUtilInterface();
    return util;
}

Firebird::IProvider* Provider() {
    // The dispatcher picks the provider by the connection text: Remote for
    // "host:path", Engine12 (embedded) or Loopback for a bare path.
    static Firebird::IProvider* const provider = Master()->getDispatcher();
    return provider;
}

namespace {

struct ThreadStatus {
    Firebird::ThrowStatusWrapper wrapper{Master()->getStatus()};
    ~ThreadStatus() { wrapper.dispose(); }
};

}  // namespace

Firebird::ThrowStatusWrapper& Status() {
    thread_local ThreadStatus status;
    return status.wrapper;
}

}  // namespace zor::fb

// The embedded engine's plugins keep thread-local data in dynamically
// loaded libraries. With it, LeakSanitizer's final scan in this toolchain
// (GCC 12's runtime on glibc 2.36) can read a dynamic-TLS range the
// interceptor of __tls_get_addr recorded wrongly, and crash instead of
// reporting ("Tracer caught signal 11", "DTLS ... at 0x2f7-..."): whether it
// does depends on the executable's layout. Without the interceptor the scan
// is sound; it only stops treating dynamic TLS as roots.
extern "C" const char* __asan_default_options() {  // NOLINT: the sanitizer's hook
    return "intercept_tls_get_addr=0";
}

// The client library loads and unloads its plugins (dlopen/dlclose) from
// several threads; with AddressSanitizer's interception of the dynamic TLS
// lookup, LeakSanitizer's exit-time scan then reads stale TLS ranges of
// unloaded plugins and crashes ("Tracer caught signal 11") in a test that
// passed. The interception only serves the dynamic TLS of threads' stacks,
// which none of our code uses.
extern "C" const char* __asan_default_options() {  // NOLINT: the sanitizer's hook
    return "intercept_tls_get_addr=0";
}

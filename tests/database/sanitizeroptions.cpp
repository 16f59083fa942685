// The engine loads and unloads modules while a test runs (ICU and the
// character-set library when a UTF8 or UNICODE_FSS column is created, then
// released with the attachment). Those unloaded before exit are beyond the
// test support's exit-time pinning, and with AddressSanitizer's
// interception of the dynamic TLS lookup LeakSanitizer's final scan then
// reads their stale TLS ranges and crashes ("Tracer caught signal 11") in a
// test that passed. The interception only serves dynamic TLS on threads'
// stacks, which none of our code uses.
extern "C" const char* __asan_default_options() {  // NOLINT: the sanitizer's hook
    return "intercept_tls_get_addr=0";
}

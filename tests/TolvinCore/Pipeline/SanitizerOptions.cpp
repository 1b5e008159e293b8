// Leak checking in sanitised builds of this test program. JavaScriptCore keeps thread-local
// storage in its own threads; with __tls_get_addr intercepted, the leak checker walks that
// storage through stale ranges and crashes at exit, so it is not intercepted here.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// ThreadSanitizer suppressions for teste_rede_tsan. The test nodes run on the HTTP server
// library, which is not built with the sanitizer: its worker threads synchronise in code TSan
// cannot see, so its own accesses look racy. Only frames of that library are excused; the
// node client and the test itself stay fully checked.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name ThreadSanitizer looks for
extern "C" const char* __tsan_default_suppressions() { return "race:libcpp-httplib.so\n"; }

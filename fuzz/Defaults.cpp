// What the sanitizers read first in every fuzz target, so a target run by hand behaves as under
// CTest: leaks inside system libraries suppressed by name (sanitizers/lsan.supp).
extern "C" const char* __lsan_default_options() { return "suppressions=" ZV_LSAN_SUPPRESSIONS; }
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

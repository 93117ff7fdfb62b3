// The sanitizers' settings, built into the test program: ctest hands a
// discovered test only the first of several environment settings.
extern "C" const char *__asan_default_options() { return "detect_leaks=1:abort_on_error=1"; }
extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Linked into every program of a sanitized build (FACEFOLD_SANITIZE): a
// sanitizer report ends the program with exit code 86, never with 1 or 2,
// which a driver script may expect for its own failures. AddressSanitizer,
// LeakSanitizer and UndefinedBehaviorSanitizer read these before their
// environment variables, so ASAN_OPTIONS and the others still override them.

extern "C" {

__attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "halt_on_error=1:exitcode=86:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1";
}

__attribute__((used, visibility("default"))) const char* __lsan_default_options() { return "exitcode=86"; }

__attribute__((used, visibility("default"))) const char* __ubsan_default_options() {
    return "halt_on_error=1:exitcode=86:print_stacktrace=1";
}

}

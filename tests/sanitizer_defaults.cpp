// Linked into every program of a sanitizer build. LeakSanitizer then passes
// over what system libraries the game does not own keep to the end of the
// process: the session bus library holds one buffer for good under Xvfb.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

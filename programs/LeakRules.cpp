// Leaks the sanitizer build should not report: the desktop's session libraries that SDL loads for a window keep
// allocations for the life of the process. Unused in builds without the sanitizers.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n";
}

// Linked into the test binaries that draw through offscreen GL. Mesa makes a few allocations once per process
// and unloads its driver before the leak check, so the frames cannot be named for a suppression (a full unwind
// on every allocation stalls llvmpipe's threads), and the leak check's thread scan has crashed at exit on a
// thread-local slot left by an unloaded library, depending only on memory layout. These binaries hold only
// offscreen pictures; the same code runs with the leak check on in the headless test binaries.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

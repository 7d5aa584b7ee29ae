// Mesa makes a few allocations once per process and unloads its driver before the leak check, so the frames
// cannot be named for a suppression (a full unwind on every allocation stalls llvmpipe's threads). This
// binary holds only the offscreen picture; ui_test runs the same toolkit code with the leak check on.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

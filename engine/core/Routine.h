#pragma once
// A resumable routine (C++20 coroutine) owned by a component: `co_await waitScaled(0.75)` waits scaled
// seconds, `co_await nextFrame()` waits one frame. The engine resumes it after the timers of each frame.
#include <coroutine>
#include <exception>

namespace eng {

class Engine;

struct WaitScaled {
    double seconds;
};
struct NextFrame {};
inline WaitScaled waitScaled(double seconds) { return WaitScaled{seconds}; }
inline NextFrame nextFrame() { return NextFrame{}; }

class Routine {
public:
    struct promise_type {
        Engine* engine = nullptr;
        double resumeAt = 0.0;      // scaled time
        long long resumeFrame = 0;  // frame number
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        std::suspend_always await_transform(WaitScaled w);
        std::suspend_always await_transform(NextFrame);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

}  // namespace eng

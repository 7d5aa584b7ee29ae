#pragma once
// The transport between the game and the host activity beside it: synchronous calls by method name with
// integer arguments (and, for a few, one leading text such as an order id) and one typed result. The host answers through HostActivity::handle; its callbacks go
// back to the game only through Engine::postMessage, never as direct calls.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Module.h"

namespace eng {

class Engine;

/// One result of a host call: nothing, a bool, an int32, an int64 or a float; Unknown when the host does not
/// know the method or got the wrong number of arguments.
class HostValue {
  public:
    enum class Kind { Unknown, Void, Bool, Int, Long, Float };

    HostValue() = default;
    HostValue(bool b) : kind_(Kind::Bool), i_(b ? 1 : 0) {}  // NOLINT: results convert implicitly
    HostValue(int32_t v) : kind_(Kind::Int), i_(v) {}        // NOLINT
    HostValue(int64_t v) : kind_(Kind::Long), i_(v) {}       // NOLINT
    HostValue(float v) : kind_(Kind::Float), f_(v) {}        // NOLINT
    /// The answer of a method that returns nothing.
    static HostValue none() {
        HostValue v;
        v.kind_ = Kind::Void;
        return v;
    }
    /// The answer to a method the host does not have (or the wrong arity).
    static HostValue unknown() { return HostValue(); }

    Kind kind() const { return kind_; }
    bool asBool() const { return i_ != 0; }
    int64_t asInt() const { return kind_ == Kind::Float ? static_cast<int64_t>(f_) : i_; }
    float asFloat() const { return kind_ == Kind::Float ? f_ : static_cast<float>(i_); }

  private:
    Kind kind_ = Kind::Unknown;
    int64_t i_ = 0;
    float f_ = 0.f;
};

/// A host activity: answers calls by name. Runs on the main thread only.
class HostActivity {
  public:
    virtual ~HostActivity() = default;
    /// Answers one call; HostValue::unknown() for a method it does not have or a wrong number of arguments.
    virtual HostValue handle(std::string_view method, const std::vector<int32_t>& args) = 0;
    /// Answers a call whose first argument is a text; unknown unless the host has such a method.
    virtual HostValue handleText(std::string_view /*method*/, std::string_view /*text*/,
                                 const std::vector<int32_t>& /*args*/) {
        return HostValue::unknown();
    }
    /// Step 1 of every frame: the host's own delayed work (callbacks are posted, never called).
    virtual void tick(Engine&) {}
    /// A short text form for the log.
    virtual std::string describe() const { return "HostActivity"; }
};

/// The registry holding the current host ("currentActivity"). Only the game's bridge calls through it.
class HostBridge {
  public:
    /// The installed host, or null when the game runs without one.
    static HostActivity* current();
    /// Installs a host (not owned); null removes it.
    static void install(HostActivity* host);

    /// Calls method on the current host with the integers in order. Returns R's zero, with one log line per
    /// method, when there is no host, the method is unknown, the arity is wrong or the result has another
    /// type.
    template <class R = void, class... I>
    static R call(std::string_view method, I... ints) {
        static_assert((std::is_integral_v<I> && ...), "host calls take integer arguments");
        std::vector<int32_t> args{static_cast<int32_t>(ints)...};
        return as<R>(method, dispatch(method, args));
    }

    /// As call, with text as the first argument and the integers after it.
    template <class R = void, class... I>
    static R callText(std::string_view method, std::string_view text, I... ints) {
        static_assert((std::is_integral_v<I> && ...), "host calls take integer arguments after the text");
        std::vector<int32_t> args{static_cast<int32_t>(ints)...};
        return as<R>(method, dispatchText(method, text, args));
    }

  private:
    template <class R>
    static R as(std::string_view method, const HostValue& v) {
        if constexpr (std::is_void_v<R>) {
            if (v.kind() != HostValue::Kind::Void) mismatch(method, v, "nothing");
            return;
        } else if constexpr (std::is_same_v<R, bool>) {
            if (v.kind() == HostValue::Kind::Bool) return v.asBool();
            mismatch(method, v, "bool");
            return false;
        } else if constexpr (std::is_same_v<R, int32_t>) {
            if (v.kind() == HostValue::Kind::Int) return static_cast<int32_t>(v.asInt());
            mismatch(method, v, "int");
            return 0;
        } else if constexpr (std::is_same_v<R, int64_t>) {
            if (v.kind() == HostValue::Kind::Int || v.kind() == HostValue::Kind::Long) return v.asInt();
            mismatch(method, v, "long");
            return 0;
        } else if constexpr (std::is_same_v<R, float>) {
            if (v.kind() == HostValue::Kind::Float || v.kind() == HostValue::Kind::Int) return v.asFloat();
            mismatch(method, v, "float");
            return 0.f;
        } else {
            static_assert(sizeof(R) == 0, "host calls return bool, int32, int64, float or nothing");
        }
    }
    static HostValue dispatch(std::string_view method, const std::vector<int32_t>& args);
    static HostValue dispatchText(std::string_view method, std::string_view text, const std::vector<int32_t>& args);
    static void mismatch(std::string_view method, const HostValue& got, const char* wanted);
};

/// Runs the current host's tick at step 1 of each frame.
class HostModule final : public Module {
  public:
    void frameBegin(Engine& e) override;
};

}  // namespace eng

#pragma once
// Multicast event: an ordered list of callbacks. Raising calls the entries present when it began, in order,
// skipping entries whose owner has been destroyed.
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

template <class... Args>
class Signal {
public:
    /// Appends a member function of owner (added twice, called twice).
    template <class C>
    void add(C* owner, void (C::*fn)(Args...)) {
        entries_.push_back(make(owner, fn));
    }
    /// Appends a plain callback with no owner.
    void add(std::function<void(Args...)> fn) { entries_.push_back(Entry{0, 0, nullptr, std::move(fn)}); }
    /// Appends a callback that is skipped once owner is destroyed.
    void add(Object* owner, std::function<void(Args...)> fn) {
        entries_.push_back(Entry{owner->handleSlot(), owner->handleGen(), nullptr, std::move(fn)});
    }
    /// Replaces every entry by this one.
    template <class C>
    void set(C* owner, void (C::*fn)(Args...)) {
        entries_.clear();
        add(owner, fn);
    }
    void set(std::function<void(Args...)> fn) {
        entries_.clear();
        add(std::move(fn));
    }
    /// Removes only the latest entry for (owner, fn).
    template <class C>
    void remove(C* owner, void (C::*fn)(Args...)) {
        const void* key = keyOf(fn);
        for (size_t i = entries_.size(); i-- > 0;) {
            const Entry& e = entries_[i];
            if (e.slot == owner->handleSlot() && e.gen == owner->handleGen() && e.key &&
                e.keyCompare(key)) {
                entries_.erase(entries_.begin() + static_cast<long>(i));
                return;
            }
        }
    }
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

    /// Calls every entry present at the start, in order.
    void raise(Args... args) const {
        if (entries_.empty()) return;
        std::vector<Entry> copy = entries_;
        for (const Entry& e : copy) {
            if (e.slot != 0 && !Object::lookup(e.slot, e.gen)) continue;
            e.fn(args...);
        }
    }

private:
    struct Entry {
        uint32_t slot = 0;
        uint32_t gen = 0;
        std::shared_ptr<const void> key;  // identifies the member function, for remove
        std::function<void(Args...)> fn;
        bool keyCompare(const void* other) const { return *static_cast<const Key*>(key.get()) ==
                                                          *static_cast<const Key*>(other); }
    };
    struct Key {
        unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const Key& o) const {
            for (size_t i = 0; i < sizeof(bytes); ++i)
                if (bytes[i] != o.bytes[i]) return false;
            return true;
        }
    };
    template <class F>
    static Key keyBytes(F fn) {
        static_assert(sizeof(F) <= sizeof(Key::bytes), "member pointer too large");
        Key k;
        std::memcpy(k.bytes, &fn, sizeof(F));
        return k;
    }
    template <class F>
    static const void* keyOf(F fn) {
        thread_local Key k;
        k = keyBytes(fn);
        return &k;
    }
    template <class C>
    static Entry make(C* owner, void (C::*fn)(Args...)) {
        auto key = std::make_shared<Key>(keyBytes(fn));
        return Entry{owner->handleSlot(), owner->handleGen(), key,
                     [owner, fn](Args... a) { (owner->*fn)(a...); }};
    }

    std::vector<Entry> entries_;
};

}  // namespace eng

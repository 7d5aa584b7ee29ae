#pragma once
// Weak handle: a slot plus a generation. Reads none once its target is really destroyed.
#include <cassert>
#include <type_traits>

#include "engine/core/Object.h"

namespace eng {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) {  // NOLINT: implicit by design, a Ref is made wherever a pointer is handed over
        if (obj) {
            slot_ = obj->handleSlot();
            gen_ = obj->handleGen();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    /// The target, or null once it is destroyed.
    T* get() const { return static_cast<T*>(Object::lookup(slot_, gen_)); }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferenced an empty Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    /// Identity comparison; two dead handles compare equal to none.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    /// Checked downcast: none when the target is not a U.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }
    void reset() { slot_ = gen_ = 0; }

private:
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

}  // namespace eng

#pragma once
// Base of everything a weak handle can point at (nodes and components). Each object owns one slot of the
// process-wide handle table; the slot's generation changes when the object is really destroyed, so every
// handle to it reads none from then on.
#include <cstdint>

namespace eng {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Slot in the handle table (never 0, which means none).
    uint32_t handleSlot() const { return slot_; }
    /// Generation of the slot while this object holds it.
    uint32_t handleGen() const { return gen_; }

    /// The live object in (slot, gen), or null.
    static Object* lookup(uint32_t slot, uint32_t gen);

private:
    uint32_t slot_;
    uint32_t gen_;
};

}  // namespace eng

/*
 * Gives each object a table slot and resolves slot and generation pairs back to pointers.
 * Construction reuses a freed slot before growing the table; destruction empties the slot and
 * advances its generation, so handles to the old object fail in lookup even after reuse.
 */
#include "engine/core/Object.h"

#include <vector>

namespace eng {
namespace {
struct Slot {
    Object* obj = nullptr;
    uint32_t gen = 1;
};
// Game code runs on one thread, so the table needs no lock.
struct HandleTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is "none"
    std::vector<uint32_t> freeList;
};
HandleTable& table() {
    // Built on first use, so objects constructed during static initialisation find it ready.
    static HandleTable t;
    return t;
}
}  // namespace

Object::Object() {
    auto& t = table();
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[slot_].obj = this;
    gen_ = t.slots[slot_].gen;
}

Object::~Object() {
    auto& t = table();
    Slot& s = t.slots[slot_];
    s.obj = nullptr;
    ++s.gen;
    // On wrap-around 0 is skipped, keeping generations in use nonzero.
    if (s.gen == 0) s.gen = 1;
    t.freeList.push_back(slot_);
}

Object* Object::lookup(uint32_t slot, uint32_t gen) {
    if (slot == 0) return nullptr;
    auto& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.gen == gen ? s.obj : nullptr;
}

}  // namespace eng

#pragma once
// The 32 named layer slots shared by physics, rendering and the UI, and masks over them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Index of a layer name, or -1 (logged once) when unknown.
int layerOf(std::string_view name);
/// Name of a layer index, or "" for an unnamed or out-of-range slot.
const std::string& layerName(int index);

/// A set of layers, written in files as a list of layer names.
struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;

    static LayerMask none() { return LayerMask{0}; }
    static LayerMask all() { return LayerMask{0xFFFFFFFFu}; }
    /// Mask of the named layers; unknown names are skipped (and logged).
    static LayerMask of(std::initializer_list<std::string_view> names);
    bool has(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    LayerMask& add(int layer) {
        if (layer >= 0 && layer < 32) bits |= 1u << layer;
        return *this;
    }
    LayerMask& remove(int layer) {
        if (layer >= 0 && layer < 32) bits &= ~(1u << layer);
        return *this;
    }
    /// Names of the layers in the mask, in index order (unnamed slots as their number).
    std::vector<std::string> names() const;
    bool operator==(const LayerMask&) const = default;
};

}  // namespace eng

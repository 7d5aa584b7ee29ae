#pragma once
// How a clip channel reaches a float on a node. Transform channels (localPos, localScale, localEuler,
// localRot) are built into the player; every other property is looked up here by name, so modules that own a
// kind of object (widgets, screen quads) register binders for their own properties.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Node;

/// One animated float, resolved once on a target node.
class FloatProp {
public:
    virtual ~FloatProp() = default;
    /// False once the object behind it is gone; the channel is then skipped.
    virtual bool alive() const = 0;
    virtual float get() const = 0;
    virtual void set(float v) = 0;
};

/// Makes the accessor for a property on a node, or null when the node has nothing of that kind (the
/// channel is then skipped and logged once).
using PropertyBinder = std::function<std::unique_ptr<FloatProp>(Node& target, std::string_view property)>;

class PropertyBinders {
public:
    /// Registers a binder for an exact property name, or for every name starting with a prefix given with a
    /// trailing '*' ("field:*"). Several modules may share a name ("colour.a" for widgets and screen quads):
    /// binders of one key are tried in order of registration until one applies to the node.
    static void add(std::string key, PropertyBinder binder);
    /// True when some binder is registered for the property.
    static bool known(std::string_view property);
    /// Resolves a property on a node: the exact name's binders first, then those of the longest matching
    /// prefix; null when none applies.
    static std::unique_ptr<FloatProp> bind(Node& target, std::string_view property);
};

}  // namespace eng

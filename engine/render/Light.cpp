/*
 * Tracks enabled lights in one static list, in the order they were enabled, so when the front one
 * is disabled first() moves on to the next.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

namespace eng {

ENG_REGISTER(Light)

namespace {
std::vector<Light*>& liveLights() {
    static std::vector<Light*> v;
    return v;
}
}  // namespace

void Light::reflect(Reflect<Light>& r) {
    r.field("colour", &Light::colour).field("intensity", &Light::intensity).field("ambient", &Light::ambient);
}

Light* Light::first() { return liveLights().empty() ? nullptr : liveLights().front(); }
void Light::onEnabled() { liveLights().push_back(this); }
void Light::onDisabled() { std::erase(liveLights(), this); }
// Keeps a destroyed light from leaving a dangling pointer; erasing an absent one does nothing.
Light::~Light() { std::erase(liveLights(), this); }

}  // namespace eng

/*
 * Writes the node's name to the debug log when the component is enabled or disabled, and exposes
 * no fields.
 */
#include "authoring/tools/EnableTest.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace city {

ENG_REGISTER(EnableTest)

void EnableTest::reflect(eng::Reflect<EnableTest>&) {}

void EnableTest::onEnabled() {
    eng::Log::debug("Enable!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!" + node()->name());
}

void EnableTest::onDisabled() {
    eng::Log::debug("Disable!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!" + node()->name());
}

}  // namespace city

/*
 * Checks that the children of rootObj have names ending in a whole number after the first eight
 * characters, and logs each number. It changes nothing in the scene, and the first name that fails
 * ends the pass.
 */
#include "authoring/tools/TestStringToInt.h"

#include <charconv>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(TestStringToInt)

void TestStringToInt::reflect(eng::Reflect<TestStringToInt>& r) {
    r.editMode().field("rootObj", &TestStringToInt::rootObj).field("runflag", &TestStringToInt::runflag);
}

void TestStringToInt::onFrame() {
    if (!runflag) return;
    runflag = false;
    eng::Node* root = rootObj.get();
    if (!root) return;
    for (int i = 0; i < root->childCount(); ++i) {
        const std::string& name = root->child(i)->name();
        // A name of eight characters or fewer gives an empty rest, which is refused below;
        // "abcdefgh12" gives "12".
        const std::string rest = name.size() > 8 ? name.substr(8) : std::string();
        int v = 0;
        const auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
        if (rest.empty() || ec != std::errc() || p != rest.data() + rest.size()) {
            eng::Log::warn("TestStringToInt: " + name + ": \"" + rest + "\" is not a number");
            return;
        }
        eng::Log::debug(name);
        eng::Log::debug(rest);
        eng::Log::debug(std::to_string(v));
    }
}

}  // namespace city

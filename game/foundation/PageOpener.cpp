/*
 * Spawns a template under a parent and resets its local transform; a failed load and a failed
 * spawn both put the path in failed_, so later calls return at once until Forget.
 */
#include "game/foundation/PageOpener.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"

namespace city {

eng::Node* PageOpener::Open(eng::World& w, std::string_view path, eng::Node* parent) {
    if (failed_.count(path)) return nullptr;
    eng::Ref<eng::Template> t = eng::res().tmpl(path);
    eng::Node* page = t ? eng::spawn(w, t, parent) : nullptr;
    if (!page) {
        failed_.emplace(path);
        eng::Log::error(kind_ + " \"" + std::string(path) + "\" cannot be opened; " + follows_);
        return nullptr;
    }
    page->setLocalPos(eng::vec3(0.f));
    page->setLocalScale(eng::vec3(1.f));
    return page;
}

}  // namespace city

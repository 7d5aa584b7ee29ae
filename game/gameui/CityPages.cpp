#include "game/gameui/CityPages.h"

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"

namespace city {
namespace {
std::set<std::string, std::less<>>& failedPaths() {
    static std::set<std::string, std::less<>> s;
    return s;
}
}  // namespace

eng::Node* CityPages::Open(eng::World& w, std::string_view path, eng::Node* parent) {
    if (failedPaths().count(path)) return nullptr;
    eng::Ref<eng::Template> t = eng::res().tmpl(path);
    eng::Node* page = t ? eng::spawn(w, t, parent) : nullptr;
    if (!page) {
        failedPaths().emplace(path);
        eng::Log::error("city page \"" + std::string(path) + "\" cannot be opened; its opening is skipped");
        return nullptr;
    }
    page->setLocalPos(eng::vec3(0.f));
    page->setLocalScale(eng::vec3(1.f));
    return page;
}

void CityPages::resetForTest() {
    failedPaths().clear();
}

}  // namespace city

/*
 * Routes page requests through one PageOpener, built on first use, so the failures it remembers
 * last across calls until resetForTest() clears them.
 */
#include "game/menu/MenuPages.h"

#include "game/foundation/PageOpener.h"

namespace city {
namespace {
PageOpener& opener() {
    static PageOpener o("menu page", "its button does nothing");
    return o;
}
}  // namespace

eng::Node* MenuPages::Open(eng::World& w, std::string_view path, eng::Node* parent) {
    return opener().Open(w, path, parent);
}

void MenuPages::resetForTest() {
    opener().Forget();
}

}  // namespace city

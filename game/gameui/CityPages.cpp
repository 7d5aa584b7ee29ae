/*
 * Passes both calls to one PageOpener, built on first use, so callers share a single record of
 * failed paths.
 */
#include "game/gameui/CityPages.h"

#include "game/foundation/PageOpener.h"

namespace city {
namespace {
PageOpener& opener() {
    static PageOpener o("city page", "its opening is skipped");
    return o;
}
}  // namespace

eng::Node* CityPages::Open(eng::World& w, std::string_view path, eng::Node* parent) {
    return opener().Open(w, path, parent);
}

void CityPages::resetForTest() {
    opener().Forget();
}

}  // namespace city

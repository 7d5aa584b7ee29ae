/*
 * Clones each source material three times at creation and hands the clones out in rotation by kind
 * of person. GetNpcMaterial maps a kind to a list of clones and that list's own counter, steps the
 * counter and fetches the entry through GetRightMaterial. onCreate must have run first, since
 * until then the lists hold only nulls.
 */
#include "game/city/MaterialPool.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(MaterialPool)

void MaterialPool::reflect(eng::Reflect<MaterialPool>& r) {
    r.field("normalWhiteAppear", &MaterialPool::normalWhiteAppear)
        .field("normalBlackAppear", &MaterialPool::normalBlackAppear)
        .field("normalWomenAppear", &MaterialPool::normalWomenAppear)
        .field("ganstarWhiteAppear", &MaterialPool::ganstarWhiteAppear)
        .field("ganstarBlackAppear", &MaterialPool::ganstarBlackAppear)
        .field("ganstarNakedAppear", &MaterialPool::ganstarNakedAppear)
        .field("police1Appear", &MaterialPool::police1Appear)
        .field("police2Appear", &MaterialPool::police2Appear)
        .field("normalWhite2Appear", &MaterialPool::normalWhite2Appear)
        .field("normalWomen2Appear", &MaterialPool::normalWomen2Appear);
}

void MaterialPool::onCreate() {
    instance = this;
    auto copy = [](const eng::Ref<eng::Shading>& src, Copies& out) {
        // Each entry gets a clone of its own. An empty source leaves three nulls, which are
        // reported only when GetNpcMaterial comes to hand one out.
        for (auto& c : out) c = src ? src->clone() : nullptr;
    };
    copy(normalWhiteAppear, normalWhiteMatList);
    copy(normalWomenAppear, normalWomenMatList);
    copy(normalBlackAppear, normalBlackMatList);
    copy(ganstarWhiteAppear, ganstarWhiteMatList);
    copy(ganstarBlackAppear, ganstarBlackMatList);
    copy(ganstarNakedAppear, ganstarNakedMatList);
    copy(police1Appear, police1MatList);
    copy(police2Appear, police2MatList);
    copy(normalWhite2Appear, normalWhite2MatList);
    copy(normalWomen2Appear, normalWomen2MatList);
}

void MaterialPool::onDestroyed() {
    // A pool created later may already have taken over instance, and that entry must survive the
    // end of this one.
    if (instance.get() == this) instance = nullptr;
}

eng::Shading* MaterialPool::GetNpcMaterial(NPCTYPE type) {
    // List and counter are chosen as a pair, so each group rotates on its own. Kinds that share a
    // group, such as the two GANSTARWHITE kinds, also share its counter.
    Copies* list = nullptr;
    int* count = nullptr;
    switch (type) {
        case NPCTYPE::GANSTARWHITE_PUNCH:
        case NPCTYPE::GANSTARWHITE_HG:
            list = &ganstarWhiteMatList, count = &curGanstarWhiteMatNum;
            break;
        case NPCTYPE::GANSTARNAKED_PUNCH:
        case NPCTYPE::GANSTARNAKED_HG:
        case NPCTYPE::GANSTARNAKED_MG:
            list = &ganstarNakedMatList, count = &curGanstarNakedMatNum;
            break;
        case NPCTYPE::POLICE1_HG:
            list = &police1MatList, count = &curPolice1MatNum;
            break;
        case NPCTYPE::POLICE2_HG:
        case NPCTYPE::POLICE2_MG:
            list = &police2MatList, count = &curPolice2MatNum;
            break;
        case NPCTYPE::NORMALBLACK_PUNCH:
        case NPCTYPE::NORMALBLACK_HG:
            list = &normalBlackMatList, count = &curNormalBlackMatNum;
            break;
        case NPCTYPE::NORMALWHITE:
            list = &normalWhiteMatList, count = &curNormalWhiteMatNum;
            break;
        case NPCTYPE::NORMALWOMEN:
            list = &normalWomenMatList, count = &curNormalWomenMatNum;
            break;
        case NPCTYPE::NORMALWHITE2:
            list = &normalWhite2MatList, count = &curNormalWhite2MatNum;
            break;
        case NPCTYPE::NORMALWOMEN2:
            list = &normalWomen2MatList, count = &curNormalWomen2MatNum;
            break;
        default:
            // Kinds without a case of their own use this group, so both pointers are set before
            // they are dereferenced below.
            list = &ganstarBlackMatList, count = &curGanstarBlackMatNum;
            break;
    }
    *count = (*count + 1) % 3;
    // The counter starts at 0 and is stepped before use, so the copies go out as 1, 2, 0, 1: the
    // fourth request of a group gets the same copy as the first.
    eng::Shading* m = GetRightMaterial(*list, *count);
    if (!m) eng::Log::once("MaterialPool.missing", "MaterialPool: a fade-in material is missing");
    return m;
}

eng::Shading* MaterialPool::GetRightMaterial(const Copies& matArray, int matCurNum) {
    if (matCurNum < 0 || matCurNum >= static_cast<int>(matArray.size())) return nullptr;
    // The caller gets a bare pointer; the shared ownership stays with the list.
    return matArray[static_cast<size_t>(matCurNum)].get();
}

}  // namespace city

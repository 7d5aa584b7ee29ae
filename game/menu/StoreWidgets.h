#pragma once
// Null-safe helpers of the store and progression pages: a wired widget may be missing, and the page skips
// the step then. Also the small sums the pages share.
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Node.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TextWidget.h"
#include "game/foundation/Records.h"
#include "game/menu/ItemPageController.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/VexuAnimaTool.h"

namespace city::store {

/// Shows or hides the object of a component (or a node); nothing when it is missing.
template <class T>
inline void show(const eng::Ref<T>& c, bool on) {
    if constexpr (std::is_same_v<T, eng::Node>)
        menu::setActive(c.get(), on);
    else if (auto* p = c.get())
        menu::setActive(p->node(), on);
}

/// Shown and enabled state of a button.
inline void button(const eng::Ref<eng::PushButton>& b, bool shown, bool enabled) {
    if (auto* p = b.get()) {
        menu::setActive(p->node(), shown);
        p->setIsEnabled(enabled);
    }
}

inline void text(const eng::Ref<eng::TextWidget>& l, std::string t) {
    if (auto* p = l.get()) p->setText(std::move(t));
}

inline void fill(const eng::Ref<eng::SpriteWidget>& s, float f) {
    if (auto* p = s.get()) p->setFill(f);
}

template <class T>
inline void place(const eng::Ref<T>& c, eng::vec3 pos) {
    if (auto* p = c.get()) p->node()->setLocalPos(pos);
}

/// Element i of a list, or a zero value when the list is too short.
template <class T>
inline T at(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : T{};
}

/// a + b, held at the int maximum.
inline int addCapped(int a, int b) {
    const long long s = static_cast<long long>(a) + b;
    return s > INT_MAX ? INT_MAX : static_cast<int>(s);
}

/// The cash price of filling a gun's reserve: the price per bullet times the missing bullets.
inline int refillPrice(const GunsInfo& g) {
    const long long missing = g.maxBulletNum > g.restBulletNum ? g.maxBulletNum - g.restBulletNum : 0;
    const long long p = missing * g.bulletPrise;
    return p > INT_MAX ? INT_MAX : static_cast<int>(p);
}

/// Plays the default clip of n's clip player from its start.
inline void playDefaultClip(eng::Node* n) {
    if (!n) return;
    if (auto* player = n->find<eng::ClipPlayer>(); player && !player->defaultClip.empty())
        menu::playClip(n, player->defaultClip);
}

/// Moves a carousel page's stamp and picture by dx on their local x axis.
inline void nudge(ItemPageController* page, float dx) {
    if (!page) return;
    auto move = [dx](eng::Node* n) {
        if (!n) return;
        eng::vec3 p = n->localPos();
        n->setLocalPos({p.x + dx, p.y, p.z});
    };
    move(page->animaObj ? page->animaObj->node() : nullptr);
    move(page->itemPic ? page->itemPic->node() : nullptr);
}

}  // namespace city::store

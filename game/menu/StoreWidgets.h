#pragma once
// Null-safe helpers of the store and progression pages: a wired widget may be missing, and the page skips
// the step then. Also the small sums the pages share.
#include <array>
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

/// One step of the three attribute bars easing from pre to cur over 0.5 s (t grows by 2 dt): each fill,
/// its back bar 0.06 lower and its number. False once the run is over.
inline bool easeAttributes(float& t, float dt, const std::array<float, 3>& pre,
                           const std::array<float, 3>& cur, const std::array<int, 3>& preVal,
                           const std::array<int, 3>& val,
                           const std::vector<eng::Ref<eng::SpriteWidget>>& lines,
                           const std::vector<eng::Ref<eng::SpriteWidget>>& backs,
                           const std::vector<eng::Ref<eng::TextWidget>>& labels) {
    t += 2.f * dt;
    const float k = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
    for (size_t i = 0; i < 3; ++i) {
        const float f = pre[i] + k * (cur[i] - pre[i]);
        if (i < lines.size()) fill(lines[i], f);
        if (i < backs.size()) fill(backs[i], f - 0.06f);
        if (i < labels.size())
            text(labels[i], std::to_string(static_cast<int>(static_cast<float>(preVal[i]) +
                                                            static_cast<float>(val[i] - preVal[i]) * k)));
    }
    return t <= 1.f;
}

/// One step of a single bar easing from pre to cur over 0.5 s. False once the run is over.
inline bool easeBar(float& t, float dt, float pre, float cur, const eng::Ref<eng::SpriteWidget>& line,
                    const eng::Ref<eng::SpriteWidget>& back) {
    t += 2.f * dt;
    const float k = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
    const float f = pre + k * (cur - pre);
    fill(line, f);
    fill(back, f - 0.06f);
    return t <= 1.f;
}

}  // namespace city::store

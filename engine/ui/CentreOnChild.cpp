/*
 * Picks and centres entries of a ScrollList, which is looked up through the node on every call and
 * may be absent. The list does the measuring and moving.
 */
#include "engine/ui/CentreOnChild.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/ScrollList.h"

namespace eng {

ENG_REGISTER(CentreOnChild)

void CentreOnChild::reflect(Reflect<CentreOnChild>&) {}

ScrollList* CentreOnChild::list() const {
    return node()->find<ScrollList>();
}

bool CentreOnChild::centreOn(Node* child) {
    ScrollList* l = list();
    return l && l->centreOn(child);
}

Node* CentreOnChild::nearest() const {
    ScrollList* l = list();
    if (!l) return nullptr;
    Node* c = l->contentNode();
    if (!c) return nullptr;
    Node* best = nullptr;
    float bestD = INFINITY;
    for (int i = 0; i < c->childCount(); ++i) {
        Node* ch = c->child(i);
        // Inactive entries can't be chosen. On equal distances the earlier child wins: offsets
        // -30, 10 and -10 pick the second.
        if (!ch->isActive()) continue;
        const float d = std::fabs(l->offsetFromCentre(ch));
        if (d < bestD) {
            bestD = d;
            best = ch;
        }
    }
    return best;
}

Node* CentreOnChild::recentre() {
    Node* n = nearest();
    // The entry is returned whatever centreOn reports.
    if (n) centreOn(n);
    return n;
}

Node* CentreOnChild::centred() const {
    ScrollList* l = list();
    return l ? l->centreTarget() : nullptr;
}

}  // namespace eng

#pragma once
// Beside a ScrollList: on release the list springs to the entry nearest its centre. onCentre fires once
// with the entry whenever a move toward a new entry begins (a release or centreOn).
#include "engine/core/Comp.h"
#include "engine/core/Signal.h"

namespace eng {

class ScrollList;

class CentreOnChild : public Comp {
    ENG_COMP(CentreOnChild, Comp)
  public:
    Signal<Node*> onCentre;

    /// Springs the list to the given entry.
    bool centreOn(Node* child);
    /// Springs the list to the entry nearest its centre; returns it (null for an empty list).
    Node* recentre();
    /// The entry nearest the list's centre now, or null.
    Node* nearest() const;
    /// The entry the list is moving to or rests on, or null.
    Node* centred() const;

    static void reflect(Reflect<CentreOnChild>& r);

  private:
    ScrollList* list() const;
};

}  // namespace eng

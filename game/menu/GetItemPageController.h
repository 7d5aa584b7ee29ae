#pragma once
// The claim dialog of the collections. Written here as far as the back key reaches it.
#include "engine/core/Comp.h"

namespace city {

class GetItemPageController : public eng::Comp {
    ENG_COMP(GetItemPageController, eng::Comp)

  public:
    /// Claims the shown item and closes the dialog.
    void OnClickClaimBtn(eng::Node* clicked);
};

}  // namespace city

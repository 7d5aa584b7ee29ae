#pragma once
// The pack pager of the store: a fixed list of pages side by side, P apart; an arrow step eases the view to
// the next or previous page.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace city {

class MyUIScrollViewPageRoot;

class MyPackPageScrollView : public eng::Comp {
    ENG_COMP(MyPackPageScrollView, eng::Comp)

  public:
    std::vector<eng::Ref<MyUIScrollViewPageRoot>> page;
    float pageDistance = 0.f;
    /// The page shown.
    int curIndex = 0;
    eng::Ref<MyUIScrollViewPageRoot> curItemPage;
    int targetPos = 0;
    float speed = 500.f;
    bool switchFlag = false;
    bool leftFlag = false;
    bool switchDoneFlag = false;
    bool freeFlag = false;

    /// Lays the pages out P apart.
    void Init();
    void OnChangeLeft();
    void OnChangeRight();
    void OnDragItem(eng::Node* obj, eng::vec2 delta);
    void OnDropItem(eng::Node* obj, bool isPress);

    static void reflect(eng::Reflect<MyPackPageScrollView>& r);
    void onEnabled() override;
    void onFrame() override;
};

}  // namespace city

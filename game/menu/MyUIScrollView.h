#pragma once
// The store's recycling carousel: any number of items on three page objects in slots at -P, 0 and +P
// (P = 700 x screenWidthFit); an arrow step eases the view sideways and refills the one recycled page.
#include <functional>
#include <string>

#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace city {

class ItemPageController;

class MyUIScrollView : public eng::Comp {
    ENG_COMP(MyUIScrollView, eng::Comp)

  public:
    eng::Ref<eng::Node> leftItem;
    eng::Ref<eng::Node> middleItem;
    eng::Ref<eng::Node> rightItem;
    eng::Ref<ItemPageController> leftItemPage;
    eng::Ref<ItemPageController> middleItemPage;
    eng::Ref<ItemPageController> rightItemPage;
    int curIndex = 0;
    /// The last item index (item count - 1), set before Init.
    int maxIndex = 0;
    eng::Ref<ItemPageController> curItemPage;
    int targetPos = 0;
    float speed = 500.f;
    bool switchFlag = false;
    bool leftFlag = false;
    bool switchDoneFlag = false;
    bool freeFlag = false;
    /// Resource path prefix of the page object; "0" is appended.
    std::string viewResource;
    eng::Ref<ItemPageController> tempItemPage;

    /// Fills a page object with an item.
    std::function<void(ItemPageController* page, int index)> onInitPage;
    /// Refreshes the user's buttons for the current item.
    std::function<void()> onResetBtn;

    /// Creates and fills the three page objects; false (logged) when the page template cannot load.
    bool Init();
    /// Makes c (clamped to the items) the current item, fills the three pages around it (0, 1, 2 at the
    /// first item; the last three at the last; else c - 1, c, c + 1) and puts the view on it.
    void ShowAt(int c);
    void OnChangeLeft();
    void OnChangeRight();
    void LeftCreatePage();
    void RightCreatePage();
    void OnDragItem(eng::Node* obj, eng::vec2 delta);
    void OnDropItem(eng::Node* obj, bool isPress);
    /// P.
    static float Pitch();

    static void reflect(eng::Reflect<MyUIScrollView>& r);
    void onEnabled() override;
    void onFrame() override;

  private:
    void StepNext();
    void StepPrevious();
    /// The easing law; true once within 1 unit of the target.
    bool Ease(float dt);
    void Place(const eng::Ref<ItemPageController>& page, eng::Node* slot);
    /// Puts the view on the slot of curIndex.
    void Position();
};

}  // namespace city

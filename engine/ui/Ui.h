#pragma once
// The UI service: routes each finger's touches to the controls (frame step 5), keeps the touch records,
// re-runs anchors and stretches when the screen size changes, owns the sprite atlases and builds the draw
// list (after the destroy sweep) that a renderer draws and the null backend drops.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Module.h"
#include "engine/core/Ref.h"
#include "engine/ui/TouchRecord.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class CheckToggle;
class Engine;
class GlyphFont;
class Input;
class Node;
class SpriteAtlas;
class UiBox;
class UiRoot;
class Widget;
struct Touch;

class Ui : public Module {
  public:
    /// A click travels at most this fraction of the screen height between press and release.
    static constexpr float kClickTravel = 0.05f;
    /// A second click on the same control within this many real seconds is also a double click.
    static constexpr double kDoubleClickTime = 0.25;
    /// Draw lists built before a glyph sheet that none of them used is dropped.
    static constexpr uint64_t kGlyphSheetRounds = 300;

    /// Picks up the roots already live in the engine's world; later ones register themselves.
    explicit Ui(Engine& e);
    ~Ui() override;

    /// The input snapshot to read; none: the engine's Input service.
    void setInput(Input* in) { input_ = in; }
    /// Called with the button's soundId after the click handlers ran, when at least one was bound.
    void setClickSound(std::function<void(int)> hook) { clickSound_ = std::move(hook); }

    /// The record of the touch being handled (valid inside handlers; afterwards the last one handled).
    static TouchRecord* touchRecord() { return current_; }
    /// The record of a finger, or null when that finger never touched.
    TouchRecord* record(int fingerId);

    // --- assets --------------------------------------------------------------------------------
    void addAtlas(std::shared_ptr<const SpriteAtlas> atlas);
    /// Where atlases lie under each asset root: <root>/ui/<name>.json and its picture.
    static constexpr const char* kAtlasFolder = "ui";

    /// The atlas of that name: one added, else read from the baked tree on first use. Null (logged once)
    /// when no asset root holds it.
    const SpriteAtlas* atlas(std::string_view name);
    /// The default label font (DejaVu Sans), or null when the font file is missing.
    const GlyphFont* font();

    // --- trees ---------------------------------------------------------------------------------
    void addRoot(UiRoot* r);
    void removeRoot(UiRoot* r);
    /// Live roots, lowest depth first (draw order).
    std::vector<UiRoot*> roots() const;
    /// The node of the top-most live box under a pixel, or null.
    Node* hitTest(vec2 px);
    /// Whether the pixel lies in n's box (and inside its panels' clips).
    bool overBox(Node* n, vec2 px);
    /// Every live toggle of a group, in tree order.
    std::vector<CheckToggle*> togglesInGroup(int group);
    /// Re-runs every live size stretch, then every live screen anchor.
    void relayout();

    // --- drawing -------------------------------------------------------------------------------
    /// Builds the draw list from every live root now.
    const UiDrawList& buildDrawList();
    const UiDrawList& drawList() const { return drawList_; }

    void uiDispatch(Engine& e) override;
    void frameEnd(Engine& e) override;

  private:
    struct PanelCtx;
    struct DrawItem;
    struct BoxItem;
    void walk(UiRoot& root, Node* n, const PanelCtx& panel, float alpha, const mat4& rootInv, int& tree,
              int& panelCounter, bool wantDraw);
    void collect(UiRoot& root, bool wantDraw);
    void route(const Touch& t);
    void sendPress(Node* n, bool on, TouchRecord& r);
    void sendDrag(Node* n, vec2 delta, TouchRecord& r);
    void sendClick(Node* n);

    Engine& engine_;
    Input* input_ = nullptr;
    std::function<void(int)> clickSound_;
    std::map<int, TouchRecord> records_;
    static inline TouchRecord* current_ = nullptr;
    Ref<Node> lastClick_;
    double lastClickTime_ = -1.0;
    int lastScreenW_ = 0;
    int lastScreenH_ = 0;

    std::vector<Ref<UiRoot>> roots_;
    std::map<std::string, std::shared_ptr<const SpriteAtlas>, std::less<>> atlases_;
    std::set<std::string, std::less<>> atlasTried_;
    std::shared_ptr<const GlyphFont> font_;
    bool fontTried_ = false;

    std::vector<DrawItem> draws_;
    std::vector<BoxItem> boxes_;
    UiDrawList drawList_;
};

}  // namespace eng

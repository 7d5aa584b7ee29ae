// The interface layout importer: a layout becomes a template whose references land on the objects they
// name, and every fault of a layout or of a scene's sprite names is reported with its file, line and column.
#include <gtest/gtest.h>

#include "authoring/bake/UiLayoutImporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Template.h"
#include "engine/ui/CheckToggle.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/StockAtlas.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/UiBox.h"
#include "game/menu/MyUIScrollView.h"

namespace city::bake {
namespace {

// A reference is written as "@path:Type", with the path starting at the root. The root's button
// points at box/face, which is declared only further down, so references have to be resolved after
// the whole tree is known. The sprites play, huidu and panel must exist in the stock atlas.
const char* kLayout = R"({
  "template": "UI/Test/Page",
  "root": {
    "name": "Page", "panel": {"depth": 40},
    "comps": [{"type": "PushButton", "f": {"target": "@box/face:Widget", "soundId": 3}}],
    "children": [
      {"name": "ok", "pos": [10, -20], "button": {"sprite": "play", "size": [120, 50], "depth": 2, "text": "OK"}},
      {"name": "tilt", "toggle": {"sprite": "huidu", "mark": "play", "size": [100, 40], "group": 3, "value": true}},
      {"name": "box", "children": [{"name": "face", "sprite": {"sprite": "panel", "size": [40, 30], "kind": "Sliced"}}]},
      {"name": "list", "carousel": {"view": "UI/StoreItemPage", "items": 5, "speed": 400}}
    ]
  }
})";

// GoogleTest builds a new fixture object for each test, so each has its own importer. The stock
// atlas handed to it decides which sprite names are accepted.
class UiLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::Log::setEcho(false); }
    UiLayoutImporter importer{eng::stockUiAtlas().get()};
};

TEST_F(UiLayoutTest, ALayoutBecomesATemplateWithItsReferencesOnTheNamedObjects) {
    eng::Json doc;
    std::string path;
    std::vector<std::string> errors;
    ASSERT_TRUE(importer.Convert(kLayout, "page.ui.json", doc, path, errors)) << errors.front();
    EXPECT_EQ(path, "UI/Test/Page");
    std::string err;
    // The converted document is written out as text and parsed again, so the test covers what the
    // scene loader would read from a file and not just the importer's tree in memory.
    auto desc = eng::parseSceneText(eng::dumpJson(doc), "Page.json", err);
    ASSERT_TRUE(desc) << err;
    const eng::Template tmpl("UI/Test/Page", desc);
    eng::Engine engine;
    // The error count runs on for the whole process, so only the difference across the spawn tells
    // whether this template loaded without errors.
    const int before = eng::Log::errorCount();
    eng::Node* page = eng::spawn(engine.world(), &tmpl);
    ASSERT_TRUE(page);
    EXPECT_EQ(eng::Log::errorCount(), before) << "the template loads cleanly";

    ASSERT_TRUE(page->find<eng::ClipPanel>());
    EXPECT_EQ(page->find<eng::ClipPanel>()->depth(), 40);
    eng::Node* face = page->findPath("box/face");
    ASSERT_TRUE(face);
    // The layout asks for a Widget and the object carries a SpriteWidget, so the lookup must
    // accept derived types.
    EXPECT_EQ(page->find<eng::PushButton>()->target.get(), face->find<eng::SpriteWidget>())
        << "a reference to a base type finds the widget";

    eng::Node* ok = page->findPath("ok");
    ASSERT_TRUE(ok);
    // A pos of two numbers leaves z at 0.
    EXPECT_EQ(ok->localPos(), eng::vec3(10, -20, 0));
    ASSERT_TRUE(ok->find<eng::UiBox>());
    EXPECT_EQ(ok->find<eng::UiBox>()->size(), eng::vec2(120, 50));
    ASSERT_TRUE(ok->find<eng::PushButton>());
    // The layout gives this button no soundId, so 2 is the default; the root's button sets 3
    // explicitly.
    EXPECT_EQ(ok->find<eng::PushButton>()->soundId, 2);
    // The "text" key does not become a field of the button: it adds a child named Label that
    // carries the text.
    eng::Node* label = ok->findPath("Label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->find<eng::TextWidget>()->text(), "OK");

    eng::Node* tilt = page->findPath("tilt");
    auto* toggle = tilt->find<eng::CheckToggle>();
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->group, 3);
    EXPECT_TRUE(toggle->value());
    // The "mark" sprite likewise becomes a child, named On, and the toggle's own reference is set
    // to that child's widget.
    EXPECT_EQ(toggle->mark.get(), tilt->findPath("On")->find<eng::SpriteWidget>());

    auto* view = page->findPath("list")->find<MyUIScrollView>();
    ASSERT_TRUE(view);
    // Five items are numbered 0 to 4, so the last index is 4.
    EXPECT_EQ(view->maxIndex, 4);
    EXPECT_EQ(view->viewResource, "UI/StoreItemPage");
    ASSERT_TRUE(view->leftItem && view->middleItem && view->rightItem);
    // Three pages are created however many items there are, with the outer two 700 to either side.
    EXPECT_EQ(view->leftItem->localPos().x, -700.f);
    EXPECT_EQ(view->rightItem->localPos().x, 700.f);
}

// Every fault names the file and the line and column where the value at fault starts.
TEST_F(UiLayoutTest, FaultsNameTheFileLineAndColumn) {
    struct Case {
        const char* what;
        const char* text;
        // A prefix of the message, giving the column only where the case pins it down. For
        // "unknown key" the third line is two spaces, "colour" in quotes, a colon and a space, so
        // the value 1 starts at column 13.
        const char* where;
        // Searched for anywhere in the message. The empty text of "malformed" is found in any
        // string, so that case checks the position alone.
        const char* message;
    };
    // The line breaks inside the texts are deliberate: they put the fault on a line of its own, so
    // a message that named the enclosing object's line instead would fail.
    const Case cases[] = {
        {"malformed", "{\"template\": \"UI/A\",\n \"root\": {\"name\": \"a\",}\n}", "a.ui.json:2:", ""},
        {"unknown key", "{\"template\": \"UI/A\",\n \"root\": {\"name\": \"a\",\n  \"colour\": 1}}",
         "a.ui.json:3:13", "unknown key \"colour\""},
        {"sprite the atlas lacks",
         "{\"template\": \"UI/A\",\n \"root\": {\"name\": \"a\",\n  \"sprite\": {\"size\": [1, 1], "
         "\"sprite\": \"nope\"}}}",
         "a.ui.json:3:", "the atlas has no sprite \"nope\""},
        {"carousel of two",
         "{\"template\": \"UI/A\",\n \"root\": {\"name\": \"a\",\n  \"carousel\": {\"view\": \"UI/V\", "
         "\"items\": 2}}}",
         "a.ui.json:3:", "at least 3 items"},
        {"reference to nothing",
         "{\"template\": \"UI/A\",\n \"root\": {\"name\": \"a\", \"comps\": [\n  {\"type\": \"PushButton\", "
         "\"f\": "
         "{\"target\": \"@gone:Widget\"}}]}}",
         "a.ui.json:3:", "no object \"gone\""},
        {"component the object lacks",
         "{\"template\": \"UI/A\",\n \"root\": {\"name\": \"a\", \"children\": [{\"name\": \"b\"}], "
         "\"comps\": [\n"
         "  {\"type\": \"PushButton\", \"f\": {\"target\": \"@b:Widget\"}}]}}",
         "a.ui.json:3:", "\"b\" has no Widget"},
        {"unknown type",
         "{\"template\": \"UI/A\",\n \"root\": {\"name\": \"a\", \"comps\": [\n  {\"type\": \"Nope\"}]}}",
         "a.ui.json:3:", "unknown component type \"Nope\""},
        {"unknown field",
         "{\"template\": \"UI/A\",\n \"root\": {\"name\": \"a\", \"comps\": [{\"type\": \"PushButton\", "
         "\"f\": {\n"
         "  \"sound\": 2}}]}}",
         "a.ui.json:3:12", "PushButton has no field \"sound\""},
        {"path leaving the tree", "{\"template\": \"../../etc/x\",\n \"root\": {\"name\": \"a\"}}",
         "a.ui.json:1:", "resource path"},
        {"two children of one name",
         "{\"template\": \"UI/A\",\n \"root\": {\"name\": \"a\", \"children\": [{\"name\": \"b\"},\n  "
         "{\"name\": \"b\"}]}}",
         "a.ui.json:3:", "two children named \"b\""},
        {"no name", "{\"template\": \"UI/A\",\n \"root\": {\"children\": [\n  {\"pos\": [0, 0]}]}}",
         "a.ui.json:", "needs a \"name\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Json doc;
        std::string path;
        std::vector<std::string> errors;
        EXPECT_FALSE(importer.Convert(c.text, "a.ui.json", doc, path, errors));
        ASSERT_FALSE(errors.empty());
        // Only the first error is examined, so the fault itself must be reported before anything
        // that follows from it. The ASSERT above guards this access to the list.
        EXPECT_EQ(errors[0].rfind(c.where, 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

TEST_F(UiLayoutTest, ASceneSpriteTheAtlasLacksIsNamedWithItsLine) {
    // Three sprites in turn: "play" is in the stock atlas, "hg9" is not, and the second "hg9"
    // names another atlas. A widget without an atlas field is checked against the stock one.
    const char* scene =
        "{\"format\": 1, \"kind\": \"scene\", \"name\": \"S\", \"nodes\": [\n"
        "  {\"id\": 1, \"name\": \"a\", \"comps\": [{\"id\": 2, \"type\": \"SpriteWidget\", \"f\": "
        "{\"sprite\": \"play\"}}]},\n"
        "  {\"id\": 3, \"name\": \"b\", \"comps\": [{\"id\": 4, \"type\": \"SpriteWidget\",\n"
        "    \"f\": {\"sprite\": \"hg9\"}}]},\n"
        "  {\"id\": 5, \"name\": \"c\", \"comps\": [{\"id\": 6, \"type\": \"SpriteWidget\",\n"
        "    \"f\": {\"atlas\": \"Other\", \"sprite\": \"hg9\"}}]}]}";
    std::vector<std::string> errors;
    importer.CheckSprites(scene, "S.json", errors);
    ASSERT_EQ(errors.size(), 1u) << "sprites of other atlases are not ours to check";
    EXPECT_EQ(errors[0].rfind("S.json:4:", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("\"hg9\""), std::string::npos);
}

}  // namespace
}  // namespace city::bake

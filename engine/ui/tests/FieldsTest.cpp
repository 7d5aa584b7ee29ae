/*
 * Loads JSON into live widgets through their reflected fields and checks that getters and the next
 * draw list show the new values, then writes one widget back to JSON. NoRefs stands in for a file
 * loader without references or assets, and collects warnings so the test can require that there
 * are none.
 */
#include "engine/core/Fields.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/tests/UiFixture.h"

namespace eng::test {
namespace {

// Files hold no references here.
struct NoRefs : FieldContext {
    std::vector<std::string> warnings;
    int idOf(const Object*) override { return -1; }
    void deferRef(int, std::function<void(Object*)>, const std::string&) override {}
    std::string assetPath(const Object*) override { return ""; }
    Object* loadAsset(const std::string&, const std::string&, std::type_index) override { return nullptr; }
    void warn(const std::string& path, const std::string& msg) override {
        warnings.push_back(path + ": " + msg);
    }
};

using Fields = UiFixture;

TEST_F(Fields, ValuesWrittenFromAFileTakeEffectOnTheNextDraw) {
    Node* n = w.create("label", root->node());
    auto* t = n->add<TextWidget>();
    t->setText("one line");
    EXPECT_EQ(t->lineCount(), 1);
    Node* m = w.create("bar", root->node());
    auto* s = m->add<SpriteWidget>();
    s->setSprite("white");
    // Draws the old text and sprite first, so anything remembered from that draw has to be
    // refreshed once the fields change.
    ui->buildDrawList();

    NoRefs ctx;
    fieldsFromJson(TextWidget::staticInfo(), t,
                   Json::parse(R"({"text": "two\nlines", "fontSize": 30, "pivot": "TopLeft", "depth": 4})"),
                   ctx, "label");
    // The width field is bound to the member itself, so -3 is stored without setWidth's clamp and
    // localRect() has to apply the minimum of 2.
    fieldsFromJson(SpriteWidget::staticInfo(), s,
                   Json::parse(R"({"sprite": "star", "kind": "Filled", "fill": 7, "width": -3})"), ctx,
                   "bar");
    EXPECT_TRUE(ctx.warnings.empty());
    EXPECT_EQ(t->lineCount(), 2);
    EXPECT_EQ(t->pivot(), Pivot::TopLeft);
    EXPECT_FLOAT_EQ(s->fill(), 1.f) << "an out-of-range fill reads clamped";
    EXPECT_EQ(s->localRect().size().x, 2.f) << "a size below the minimum reads as the minimum";
    const SpriteInfo* star = ui->atlas("UIAtlas")->find("star");
    bool drawnStar = false;
    // The star is recognised by its place in the atlas: the first corner's texture coordinate must
    // equal the sprite's uv.min.
    for (const UiQuad& q : ui->buildDrawList().quads) drawnStar |= q.uv[0] == star->uv.min;
    EXPECT_TRUE(drawnStar);

    const Json back = fieldsToJson(TextWidget::staticInfo(), t, ctx);
    EXPECT_EQ(back["text"], "two\nlines");
    // The test never sets overflow, so this is the default, written by its name.
    EXPECT_EQ(back["overflow"], "ResizeFreely");
}

}  // namespace
}  // namespace eng::test

/*
 * Builds one large interface page in memory and times the two things done with it: rebuilding
 * layout and draw list after text changes, and finding what lies under a touch. Each benchmark
 * makes its own Page, whose constructor creates the node tree and builds the draw list once, so
 * the timed loops start from a complete page. The rebuild loop changes labels through the pointers
 * kept in counters, then runs relayout before buildDrawList so the quads reflect the new text. The
 * hit test changes nothing between passes.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/ScreenAnchor.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/StockAtlas.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiRoot.h"

namespace {

using namespace eng;

// A store-like page: 10 panels, each with an anchored frame, 9 sliced buttons with labels, 9 filled bars and
// a few icons: 300 widgets in all, 90 of them labels.
struct Page {
    // Owns the Ui module and the nodes. ui and counters are plain pointers into it, valid only as
    // long as this Page lives.
    Engine e;
    Ui* ui;
    std::vector<TextWidget*> counters;
    Page() {
        Log::setEcho(false);
        ui = e.addModule(std::make_unique<Ui>(e));
        ui->addAtlas(stockUiAtlas());
        Node* root = e.world().create("UI");
        root->add<UiRoot>();
        // Each pass adds 1 frame, 9 times 3 button widgets and 2 icons, 30 in all.
        for (int p = 0; p < 10; ++p) {
            Node* panel = e.world().create("panel" + std::to_string(p), root);
            panel->add<ClipPanel>()->setDepth(p);
            auto* frame = panel->add<SpriteWidget>();
            frame->setSprite("panel");
            frame->setKind(SpriteKind::Sliced);
            frame->setSize(300, 200);
            auto* a = panel->add<ScreenAnchor>();
            // Even panels sit 160 pixels in from the right edge, odd ones 160 in from the left.
            // Five therefore share each spot, and the panel depth p sets their order.
            a->side = p % 2 ? Pivot::Left : Pivot::Right;
            a->pixelOffset = vec2(p % 2 ? 160.f : -160.f, 0.f);
            for (int i = 0; i < 9; ++i) {
                Node* btn = e.world().create("btn", panel);
                // Column is i % 3 and row is i / 3, divided as integers before the cast. Button 5
                // lands in column 2, row 1, at (100, 0).
                btn->setLocalPos(vec3(-100.f + 100.f * static_cast<float>(i % 3),
                                      -60.f + 60.f * static_cast<float>(i / 3), 0.f));
                auto* face = btn->add<SpriteWidget>();
                face->setSprite("play");
                face->setKind(SpriteKind::Sliced);
                face->setSize(90, 40);
                face->setDepth(1);
                // Comes after setSize, since the box takes its size from the widget.
                btn->add<UiBox>()->fitToWidget();
                auto* label = e.world().create("label", btn)->add<TextWidget>();
                label->setText("Buy " + std::to_string(i * 100));
                label->setFontSize(18);
                label->setDepth(2);
                counters.push_back(label);
                auto* bar = e.world().create("bar", btn)->add<SpriteWidget>();
                bar->setSprite("bar_fill");
                bar->setKind(SpriteKind::Filled);
                // Fills run from 0 for the first bar to 0.8 for the last, so empty and partial
                // bars are both covered.
                bar->setFill(0.1f * static_cast<float>(i));
                bar->setSize(80, 6);
                bar->setDepth(3);
            }
            for (int k = 0; k < 2; ++k) {
                auto* icon = e.world().create("icon", panel)->add<SpriteWidget>();
                icon->setSprite(k ? "star" : "G");
                icon->setDepth(4);
            }
        }
        ui->buildDrawList();
    }
};

void BM_UiPage300_LayoutAndDrawList(benchmark::State& state) {
    Page page;
    int tick = 0;
    for (auto _ : state) {
        // A frame's worth of changes: ten counters tick, then layout and the draw list are rebuilt.
        ++tick;
        // Labels were pushed nine to a panel, so a stride of 9 picks indices 0, 9 and on to 81,
        // the first label of each panel. The rising tick makes the text differ on every pass.
        for (size_t i = 0; i < page.counters.size(); i += 9) page.counters[i]->setText(std::to_string(tick));
        page.ui->relayout();
        const UiDrawList& dl = page.ui->buildDrawList();
        benchmark::DoNotOptimize(dl.quads.data());
    }
    state.counters["quads"] = static_cast<double>(page.ui->drawList().quads.size());
    state.SetLabel("budget: under 1 ms of CPU per frame");
}
BENCHMARK(BM_UiPage300_LayoutAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_UiHitTest300(benchmark::State& state) {
    Page page;
    // The point is fixed, and the result goes to DoNotOptimize so the compiler cannot drop the
    // call.
    for (auto _ : state) benchmark::DoNotOptimize(page.ui->hitTest(vec2(400.f, 240.f)));
    state.SetLabel("budget: under 100 us per touch");
}
BENCHMARK(BM_UiHitTest300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

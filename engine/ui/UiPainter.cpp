#include "engine/ui/UiPainter.h"

#include "engine/ui/Ui.h"

namespace eng {

UiPainter::UiPainter(Ui& ui, Canvas2D& canvas, int order) : state_(std::make_shared<State>()) {
    state_->ui = &ui;
    // The canvas holds only a shared state, so either side may be torn down first.
    std::shared_ptr<State> st = state_;
    canvas.addPainter(order, [st](Canvas2D& c) {
        if (st->ui) paint(st->ui->drawList(), c, st->uploaded);
    });
}

UiPainter::~UiPainter() {
    state_->ui = nullptr;
}

void UiPainter::paint(const UiDrawList& list, Canvas2D& canvas, std::map<uint64_t, Uploaded>& uploaded) {
    auto texOf = [&](const UiTexture* t) -> TextureId {
        if (!t || t->rgba.empty()) return 0;
        auto it = uploaded.find(t->uid);
        if (it == uploaded.end()) {
            const TextureId id = canvas.uploadTexture(t->w, t->h, t->rgba.data(), true);
            it = uploaded.emplace(t->uid, Uploaded{id, t->version, 0}).first;
        } else if (it->second.version != t->version) {
            canvas.updateTexture(it->second.id, t->w, t->h, t->rgba.data());
            it->second.version = t->version;
        }
        it->second.unusedPaints = 0;
        return it->second.id;
    };
    // Textures no quad named for a while are given back (glyph pages of sizes no longer shown); a texture's
    // uid is never reused, so one that comes back is simply uploaded again.
    for (auto it = uploaded.begin(); it != uploaded.end();)
        if (++it->second.unusedPaints > kReleaseAfterPaints) {
            canvas.releaseTexture(it->second.id);
            it = uploaded.erase(it);
        } else {
            ++it;
        }
    ScreenBatch batch;
    bool open = false;
    const UiTexture* curTex = nullptr;
    UiScissor curSc;
    for (const UiQuad& q : list.quads) {
        if (open && (q.tex != curTex || !(q.scissor == curSc))) {
            canvas.submit(std::move(batch));
            batch = ScreenBatch{};
            open = false;
        }
        if (!open) {
            curTex = q.tex;
            curSc = q.scissor;
            batch.texture = texOf(q.tex);
            batch.scissor = q.scissor.on();
            batch.clip = PixelRect{static_cast<float>(q.scissor.x), static_cast<float>(q.scissor.y),
                                   static_cast<float>(q.scissor.w), static_cast<float>(q.scissor.h)};
            open = true;
        }
        batch.quad(Vertex2D{q.pos[0], q.uv[0], q.colour}, Vertex2D{q.pos[1], q.uv[1], q.colour},
                   Vertex2D{q.pos[2], q.uv[2], q.colour}, Vertex2D{q.pos[3], q.uv[3], q.colour});
    }
    if (open) canvas.submit(std::move(batch));
}

}  // namespace eng

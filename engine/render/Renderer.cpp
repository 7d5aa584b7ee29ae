/*
 * Turns the live views, drawables and screen items of an engine into packets for a backend.
 * present() runs a frame: for each view, buildView() culls the drawables, collects their items,
 * sorts them and merges equal ones into instanced batches. Screen items, the canvas and the
 * overlay follow as one list of 2D batches. Drawables and screen items register themselves and
 * hold a pointer back to the renderer, which both sides keep in step. Textures, font atlases and
 * render targets are cached here between frames.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Drawable.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/render/Shading.h"
#include "engine/render/Texture.h"
#include "engine/render/View.h"

namespace eng {
namespace {

// Set only while present() runs; it is how the static RenderTarget functions find their pool.
// Outside a frame they do nothing or return null.
Renderer* gCurrent = nullptr;

// Draws nothing but counts views, draw calls, instances and triangles from the packets, so the
// statistics work without a window.
class NullBackend final : public Backend {
  public:
    bool isNull() const override { return true; }
    void beginFrame(int, int) override {}
    void drawView(const ViewPacket& v, RenderStats& stats) override {
        ++stats.views;
        for (const DrawBatch& b : v.batches) {
            ++stats.drawCalls;
            stats.instances += static_cast<int>(b.models.size());
            if (b.mesh) stats.triangles += static_cast<long long>(b.mesh->triangleCount() * b.models.size());
        }
    }
    void drawScreen(const std::vector<ScreenBatch>& batches, const Canvas2D&, RenderStats& stats) override {
        for (const ScreenBatch& b : batches) {
            ++stats.drawCalls;
            stats.triangles += static_cast<long long>(b.quadCount() * 2);
        }
    }
    void endFrame() override {}
    Image capture() override { return {}; }
};

// Frustum planes (a, b, c, d) with the inside where a x + b y + c z + d >= 0.
std::array<vec4, 6> frustumPlanes(const mat4& m) {
    // glm stores columns first, so m[column][row] is read across to get the rows.
    vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is in view when -w <= x <= w, and likewise for y and z, so each plane is the w row
    // plus or minus another row. The planes aren't normalised; boxInside() only needs the sign.
    return {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool boxInside(const std::array<vec4, 6>& planes, const Bounds& b) {
    vec3 c = b.centre(), e = b.extents();
    for (const vec4& p : planes) {
        vec3 n(p);
        // How far the box extends toward the plane's normal. For the plane x >= 0, a box centred
        // at x = -1 with half-size 2 gives -1 + 2 = 1 and is kept. A box near a frustum corner may
        // pass while out of view, which costs a draw but never loses a visible object.
        float reach = std::abs(n.x) * e.x + std::abs(n.y) * e.y + std::abs(n.z) * e.z;
        if (glm::dot(n, c) + p.w + reach < 0.f) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Backend> makeNullBackend() {
    return std::make_unique<NullBackend>();
}

Renderer::Renderer() : backend_(makeNullBackend()) {}
Renderer::Renderer(std::unique_ptr<Backend> backend)
    : backend_(backend ? std::move(backend) : makeNullBackend()) {}

Renderer::~Renderer() {
    // Drawables may outlive the renderer; with the pointer cleared their destructors don't call
    // back into it.
    for (Drawable* d : drawables_) d->renderer_ = nullptr;
    for (ScreenItem* s : screenItems_) s->renderer_ = nullptr;
    if (gCurrent == this) gCurrent = nullptr;
}

std::unique_ptr<Renderer> Renderer::create(const RenderConfig& cfg, std::string& error) {
    if (cfg.kind == RenderConfig::Kind::Null) return std::make_unique<Renderer>();
    auto gl = makeGlBackend(cfg.w, cfg.h, cfg.kind == RenderConfig::Kind::Offscreen, cfg.title, error);
    if (!gl) return nullptr;
    auto r = std::make_unique<Renderer>(std::move(gl));
    r->canvas_.setSize(cfg.w, cfg.h);
    return r;
}

Renderer* Renderer::current() {
    return gCurrent;
}

// slot_ is the drawable's index in drawables_, which lets removeDrawable() work without a search.
// One that already has a renderer is left alone.
void Renderer::addDrawable(Drawable* d) {
    if (d->renderer_) return;
    d->renderer_ = this;
    d->slot_ = static_cast<int>(drawables_.size());
    drawables_.push_back(d);
}

void Renderer::removeDrawable(Drawable* d) {
    if (d->renderer_ != this || d->slot_ < 0) return;
    auto i = static_cast<size_t>(d->slot_);
    // The last entry fills the gap: removing slot 1 of 4 moves slot 3 to 1. So the list keeps no
    // fixed order.
    drawables_[i] = drawables_.back();
    drawables_[i]->slot_ = static_cast<int>(i);
    drawables_.pop_back();
    d->renderer_ = nullptr;
    // Has to come after the move above: when d is itself the last entry, that step writes its old
    // slot back.
    d->slot_ = -1;
}

void Renderer::addScreenItem(ScreenItem* s) {
    if (s->renderer_) return;
    s->renderer_ = this;
    screenItems_.push_back(s);
}

void Renderer::removeScreenItem(ScreenItem* s) {
    if (s->renderer_ != this) return;
    // Unlike the drawables, this list keeps its order, because items with equal order() are
    // painted in the order they were added.
    std::erase(screenItems_, s);
    s->renderer_ = nullptr;
}

// Uploads a texture on first use and again whenever its version has changed. Null gives 0.
TextureId Renderer::canvasTexture(const Texture* t) {
    if (!t) return 0;
    auto it = texMap_.find(t->id());
    if (it == texMap_.end()) {
        TextureId id = canvas_.uploadTexture(t->width(), t->height(), t->pixels().data());
        texMap_[t->id()] = {id, t->version()};
        return id;
    }
    if (it->second.version != t->version()) {
        canvas_.updateTexture(it->second.id, t->width(), t->height(), t->pixels().data());
        it->second.version = t->version();
    }
    return it->second.id;
}

TextureId Renderer::fontTexture(const Font* f) {
    if (!f) f = Font::standard();
    if (!f) return 0;
    // A new map entry starts at 0, which means not uploaded yet.
    TextureId& id = fontTex_[f];
    if (!id) id = canvas_.uploadTexture(f->atlasW(), f->atlasH(), f->atlas().data());
    return id;
}

// Reuses a free target only if size and depth match exactly, else creates one. The lists own
// targets through unique_ptr, so the returned pointer stays valid while the target moves between
// them.
RenderTarget* Renderer::borrowTarget(int w, int h, bool depth) {
    if (isNull() || w <= 0 || h <= 0) return nullptr;
    for (auto it = freeTargets_.begin(); it != freeTargets_.end(); ++it)
        if ((*it)->width() == w && (*it)->height() == h && (*it)->hasDepth() == depth) {
            usedTargets_.push_back(std::move(*it));
            freeTargets_.erase(it);
            return usedTargets_.back().get();
        }
    int id = backend_->createTarget({w, h, depth});
    if (id <= 0) return nullptr;
    usedTargets_.push_back(std::make_unique<RenderTarget>(id, w, h, depth));
    return usedTargets_.back().get();
}

// A target that isn't currently borrowed is ignored.
void Renderer::giveBackTarget(RenderTarget* t) {
    for (auto it = usedTargets_.begin(); it != usedTargets_.end(); ++it)
        if (it->get() == t) {
            freeTargets_.push_back(std::move(*it));
            usedTargets_.erase(it);
            return;
        }
}

RenderTarget* RenderTarget::borrow(int w, int h, bool depth) {
    Renderer* r = Renderer::current();
    return r ? r->borrowTarget(w, h, depth) : nullptr;
}

void RenderTarget::giveBack(RenderTarget* t) {
    if (Renderer* r = Renderer::current(); r && t) r->giveBackTarget(t);
}

void RenderTarget::filter(RenderTarget* src, RenderTarget* dst, const Shading* shading, int pass) {
    Renderer* r = Renderer::current();
    if (!r || !src || !dst) return;
    std::vector<vec2> taps;
    if (shading) taps = shading->taps.empty() ? blurTaps(pass) : shading->taps;
    r->backend().filter(src->id(), dst->id(), taps);
}

void Renderer::animate(Engine& e) {
    const float dt = e.time().dt(), real = e.time().realDt();
    // Ticking may enable or disable drawables; walk a snapshot and re-check each.
    std::vector<Ref<Comp>> list(drawables_.begin(), drawables_.end());
    for (auto& ref : list)
        if (auto* d = static_cast<Drawable*>(ref.get()); d && d->isLive()) d->tick(dt, real);
}

void Renderer::buildView(Engine& e, View& v, ViewPacket& out) {
    const Node& cam = *v.node();
    out.view = v.viewMatrix();
    out.proj = v.projMatrix();
    out.camPos = cam.pos();
    vec4 px = v.pixelRect();
    // Adding 0.5 before the cast rounds to the nearest pixel: 639.6 becomes 640.
    out.vx = static_cast<int>(px.x + 0.5f);
    out.vy = static_cast<int>(px.y + 0.5f);
    out.vw = static_cast<int>(px.z + 0.5f);
    out.vh = static_cast<int>(px.w + 0.5f);
    out.clear = v.clear;
    out.background = v.background;
    out.round = v.round;
    // Without a light in this engine the packet keeps its default light values.
    if (Light* l = Light::first(); l && &l->engine() == &e) {
        out.light.dir = l->node()->fwd();
        out.light.colour = l->colour * l->intensity;
        out.light.ambient = l->ambient;
    }
    // With several live effects on the node, the last one wins.
    for (int i = 0; i < cam.compCount(); ++i)
        if (auto* fx = dynamic_cast<ImageEffect*>(cam.comp(i)); fx && cam.comp(i)->isLive()) out.effect = fx;

    ViewContext ctx{cam.pos(), cam.rot(), cam.fwd()};
    const auto planes = frustumPlanes(out.proj * out.view);
    DrawList list;
    for (Drawable* d : drawables_) {
        // The cheap tests come first. A drawable whose worldBounds() returns false has nothing to
        // draw and never reaches collect().
        if (!d->isLive() || !v.mask.has(d->node()->layer())) continue;
        Bounds b;
        if (!d->worldBounds(b) || !boxInside(planes, b)) continue;
        d->visible_ = true;
        d->collect(ctx, list);
    }

    // Opaque work is grouped by shading and mesh into instanced batches; transparent work goes back to front,
    // merging neighbours that share both.
    std::vector<DrawList::Item*> opaque, transparent;
    // Both lists point into list.items, so nothing may be added to it from here on.
    for (auto& it : list.items) (it.shading->transparent() ? transparent : opaque).push_back(&it);
    // Sorting by queue, then shading, then mesh puts items that can share a batch next to each
    // other.
    auto key = [](const DrawList::Item* a) {
        return std::tuple(a->shading->queue(), a->shading->handleSlot(), a->mesh->id());
    };
    std::stable_sort(opaque.begin(), opaque.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
    std::stable_sort(transparent.begin(), transparent.end(), [](auto* a, auto* b) {
        if (a->shading->queue() != b->shading->queue()) return a->shading->queue() < b->shading->queue();
        // Larger distance first, so nearer surfaces blend over farther ones.
        return a->dist > b->dist;
    });
    auto emit = [&](std::vector<DrawList::Item*>& items) {
        for (DrawList::Item* it : items) {
            if (!out.batches.empty()) {
                DrawBatch& last = out.batches.back();
                // An item with a temporary mesh owns it and always gets its own batch. Others join
                // the last batch up to 4096 instances: 10000 equal items make batches of 4096,
                // 4096 and 1808.
                if (!it->temp && !last.temp && last.mesh == it->mesh && last.shading == it->shading &&
                    last.models.size() < 4096) {
                    last.models.push_back(it->model);
                    continue;
                }
            }
            out.batches.push_back(DrawBatch{it->mesh, std::move(it->temp), it->shading, {it->model}});
        }
    };
    // Transparent items come after all opaque ones because they blend with what is already drawn.
    // The two can't merge where they meet, as a shading falls in only one of the groups.
    emit(opaque);
    emit(transparent);
}

void Renderer::renderFrame(Engine& e) {
    present(e);
}

void Renderer::present(Engine& e) {
    // Kept and restored at the end, so a present() inside another leaves the outer renderer
    // current.
    Renderer* outer = gCurrent;
    gCurrent = this;
    const int W = e.screenW(), H = e.screenH();
    // Every 300 frames is often enough for this sweep over the whole texture map.
    if (e.time().frame() % 300 == 0) {
        // Canvas copies of textures that are gone go too.
        for (auto it = texMap_.begin(); it != texMap_.end();) {
            if (!Texture::alive(it->first)) {
                canvas_.releaseTexture(it->second.id);
                it = texMap_.erase(it);
            } else {
                ++it;
            }
        }
    }
    canvas_.setSize(W, H);
    stats_ = {};
    // Cleared once before the views; any view that sees the drawable sets it again, so the flag
    // covers the whole frame.
    for (Drawable* d : drawables_) d->visible_ = false;

    std::vector<View*> views;
    for (View* v : View::all())
        if (v->isLive() && &v->engine() == &e) views.push_back(v);
    // Views with lower depth are drawn first, so later ones land on top.
    std::stable_sort(views.begin(), views.end(), [](View* a, View* b) { return a->depth < b->depth; });

    backend_->beginFrame(W, H);
    for (View* v : views) {
        ViewPacket p;
        buildView(e, *v, p);
        backend_->drawView(p, stats_);
    }

    std::vector<ScreenBatch>& batches = canvas_.collect();
    std::vector<ScreenItem*> items;
    for (ScreenItem* s : screenItems_)
        if (s->isLive() && &s->engine() == &e) items.push_back(s);
    std::stable_sort(items.begin(), items.end(),
                     [](ScreenItem* a, ScreenItem* b) { return a->order() < b->order(); });
    screenScratch_.clear();
    for (ScreenItem* s : items) s->paint(*this, screenScratch_);
    // Screen items go in front of the canvas's own batches and so lie beneath them. The overlay is
    // appended last and lies on top.
    batches.insert(batches.begin(), std::make_move_iterator(screenScratch_.begin()),
                   std::make_move_iterator(screenScratch_.end()));
    if (overlayOn_) {
        Overlay o(*this, W, H, overlayPointer_, overlayClick_);
        for (Comp* c : e.world().liveComps()) {
            Ref<Comp> alive(c);
            if (auto* client = dynamic_cast<OverlayClient*>(c); client && alive) client->onOverlay(o);
        }
        for (auto& b : o.batches()) batches.push_back(std::move(b));
    }
    backend_->drawScreen(batches, canvas_, stats_);
    backend_->endFrame();
    canvas_.finishFrame();
    for (auto& t : usedTargets_) freeTargets_.push_back(std::move(t));  // an effect that forgot to give back
    // The moves above leave null pointers behind, which must not stay in the list.
    usedTargets_.clear();
    gCurrent = outer;
}

}  // namespace eng

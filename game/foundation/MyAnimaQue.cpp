/*
 * Plays clips in order: the head of the queue is the clip last faded to, and its playing time
 * decides when it is dropped and the next one fades in.
 */
#include "game/foundation/MyAnimaQue.h"

#include "engine/anim/ClipState.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

void MyAnimaQue::reflect(eng::Reflect<MyAnimaQue>& r) {
    r.field("anima", &MyAnimaQue::anima);
}

void MyAnimaQue::fadeTo(const eng::Clip& clip) {
    if (anima) anima->fadeTo(clip.name);
}

void MyAnimaQue::AddAnima(std::shared_ptr<const eng::Clip> clip) {
    if (!clip) return;
    if (queue.empty()) fadeTo(*clip);
    queue.push_back(std::move(clip));
}

void MyAnimaQue::onFrame() {
    if (queue.empty() || !anima) return;
    const eng::Clip& head = *queue.front();
    eng::ClipState* st = anima->state(head.name);
    const float len = head.length > 0.f ? head.length : 0.f;
    // A clip of no length, or one the player does not hold, is over at once.
    const float normalized = (st && len > 0.f) ? st->time() / len : 1.f;
    // A head of 2 s gives way after 1.1 s. The last clip leaves the queue at that point too, so a
    // clip added afterwards fades in at once.
    if (normalized > kNextAt) {
        queue.erase(queue.begin());
        if (!queue.empty()) fadeTo(*queue.front());
    }
}

ENG_REGISTER(MyAnimaQue)

}  // namespace city

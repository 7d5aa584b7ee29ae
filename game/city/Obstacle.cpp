/*
 * Adds up frame time and, once flashTime is reached, puts object i at position i + index, wrapped
 * at the number of objects, then steps index.
 */
#include "game/city/Obstacle.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace city {

ENG_REGISTER(Obstacle)

void Obstacle::reflect(eng::Reflect<Obstacle>& r) {
    r.field("obj", &Obstacle::obj)
        .field("pos", &Obstacle::pos)
        .field("flashTime", &Obstacle::flashTime)
        .field("index", &Obstacle::index);
}

void Obstacle::onFrame() {
    timeCount += time().dt();
    if (timeCount < flashTime) return;
    timeCount = 0.f;
    const int n = static_cast<int>(obj.size());
    if (n == 0) return;
    if (pos.size() < obj.size()) {
        eng::Log::once("Obstacle.pos", "Obstacle " + node()->path() + ": fewer positions than objects");
        return;
    }
    // Brings a loaded index into range, negative ones included: with n = 3, -1 becomes 2.
    index = ((index % n) + n) % n;
    // With n = 3 and index 1, object 2 goes to position 0. Empty entries keep their slot.
    for (int i = 0; i < n; ++i)
        if (eng::Node* o = obj[static_cast<size_t>(i)].get())
            o->setLocalPos(pos[static_cast<size_t>((i + index) % n)]);
    index = (index + 1) % n;
}

}  // namespace city

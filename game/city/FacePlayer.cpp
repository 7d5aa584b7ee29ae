#include "game/city/FacePlayer.h"

#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/render/View.h"

namespace city {

ENG_REGISTER(FacePlayer)

void FacePlayer::onFrame() {
    eng::View* cam = eng::View::primary();
    if (!cam) return;
    const eng::vec3 c = cam->node()->pos();
    const eng::vec3 p = node()->pos();
    const eng::vec3 d(c.x - p.x, 0.f, c.z - p.z);
    if (eng::dot(d, d) > 1e-12f) node()->setFwd(d);  // right under the camera: keep the last heading
}

}  // namespace city

#include "game/menu/MyUIScrollView.h"

namespace city {

void MyUIScrollView::reflect(eng::Reflect<MyUIScrollView>&) {}

ENG_REGISTER(MyUIScrollView)

}  // namespace city

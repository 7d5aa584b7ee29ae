#include "game/menu/MyPackPageScrollView.h"

namespace city {

void MyPackPageScrollView::reflect(eng::Reflect<MyPackPageScrollView>&) {}

ENG_REGISTER(MyPackPageScrollView)

}  // namespace city

#pragma once

namespace eng {
class Engine;
}

namespace city {

/// A stand-in arrangement while no scene content loads: a camera over a ground plane with a few lit boxes.
void buildDemoScene(eng::Engine& e);

}  // namespace city

#pragma once
// The engine the game runs in, for the game's static layers (saved progress, the host bridge, the shared
// state), which are static classes. The program binds it once; tests bind their own.
namespace eng {
class Engine;
class KvStore;
}  // namespace eng

namespace city {

class GameContext {
  public:
    /// Binds the engine (null unbinds). Not owned.
    static void bind(eng::Engine* engine);
    /// The bound engine, or null.
    static eng::Engine* engine();
    /// The bound engine's key-value store, or null.
    static eng::KvStore* store();
    /// Scaled seconds of the bound engine's clock (0 without one).
    static double now();
    /// Real seconds of the bound engine's clock (0 without one).
    static double realNow();
};

}  // namespace city

#pragma once
// What the game program sets up for the foundation before the first frame: the game's context bound to the
// engine, the host tick, and the desktop host (its own state in the data folder) unless the game runs with
// no host. Destroying it removes the host and unbinds the context.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Engine;
}

namespace city {

class DesktopHost;

class FoundationServices {
  public:
    struct Options {
        std::string dataDir;            ///< where the host keeps host.db and analytics.log
        bool noHost = false;            ///< --no-host: every bridge call returns its default
        bool sandboxPurchases = false;  ///< --sandbox-purchases: the desktop host approves purchases
        /// The host's wall clock in seconds since the epoch (a test pilot's); empty: the system clock.
        std::function<int64_t()> wallClock;
    };

    /// Null (logged) only when the host's store cannot be opened.
    static std::unique_ptr<FoundationServices> start(eng::Engine& engine, const Options& options);
    ~FoundationServices();
    FoundationServices(const FoundationServices&) = delete;
    FoundationServices& operator=(const FoundationServices&) = delete;

    /// The installed desktop host, or null with --no-host.
    DesktopHost* host() const { return host_.get(); }

  private:
    FoundationServices() = default;
    std::unique_ptr<DesktopHost> host_;
};

}  // namespace city

#pragma once
// The desktop stand-in for the phone's host activity. It keeps its own state in its own store (cash, gold,
// the hearts timer, which runs while the game is closed, the 48-hour offer, ad-free, the daily-bonus streak),
// serves a server clock that never goes back, completes rewarded videos a few real seconds after they are
// shown, logs interstitials and the banner, writes analytics as JSON lines, and credits purchases only by the
// success callback: it declines them unless sandbox purchases are switched on. Each approved purchase gets an
// order id, sent with its callback as "<product>|<order id>"; the game credits it through
// "internalCreditOrder", and orders approved and never credited are delivered again when billing starts.
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/host/HostBridge.h"

namespace eng {
class KvStore;
}

namespace city {

class DesktopHost final : public eng::HostActivity {
  public:
    struct Options {
        /// The host's own store (not the game's); owned by the host.
        std::unique_ptr<eng::KvStore> store;
        /// Where analytics lines go; empty: nowhere.
        std::string analyticsPath;
        /// Approve purchases (one success callback per call) instead of declining them.
        bool sandboxPurchases = false;
        /// Send every success callback twice, as a billing service that redelivers does.
        bool redeliverPurchases = false;
        /// Wall-clock seconds since the epoch; the system clock when empty.
        std::function<int64_t()> wallClock;
    };

    static constexpr int kFirstRunCash = 1000;
    static constexpr int kFirstRunGold = 10;
    static constexpr int kHartSeconds = 300;
    static constexpr int kOfferSeconds = 172800;
    static constexpr double kVideoFetchDelay = 2.0;  ///< real seconds until a video is ready
    static constexpr double kVideoPlayTime = 3.0;    ///< real seconds a shown video runs

    /// The host posts its callbacks to the engine's "Platform" node.
    DesktopHost(eng::Engine& engine, Options options);
    ~DesktopHost() override;

    /// Opens the host's store in dataDir ("host.db") and its analytics log ("analytics.log"); null (logged)
    /// when the store cannot be made. An empty wallClock reads the system clock.
    static std::unique_ptr<DesktopHost> open(eng::Engine& engine, const std::string& dataDir,
                                             bool sandboxPurchases, std::function<int64_t()> wallClock = {});

    eng::HostValue handle(std::string_view method, const std::vector<int32_t>& args) override;
    /// "internalCreditOrder"(order id; 0 cash or 1 gold, new amount) -> 1 credited, 2 repeat, -1 not
    /// recorded.
    eng::HostValue handleText(std::string_view method, std::string_view text,
                              const std::vector<int32_t>& args) override;
    void tick(eng::Engine& engine) override;
    std::string describe() const override { return "DesktopHost"; }

    /// Server seconds: the wall clock, but never earlier than any reading handed out before.
    int64_t serverTime();

  private:
    struct Clock {
        int64_t value;
        bool damaged;
    };
    Clock readClock(const char* key, int64_t def, int64_t now);
    void postPurchase(int product, int order);
    void redeliverOrders();
    using Handler = std::function<eng::HostValue(const std::vector<int32_t>&)>;
    void add(std::string name, size_t arity, Handler h);
    void analytics(std::string_view event, const std::vector<int32_t>& args);
    void post(const char* method, std::string text = {});
    void countHarts();
    int dailyBonusDay();

    eng::Engine& engine_;
    Options opt_;
    std::map<std::string, std::pair<size_t, Handler>, std::less<>> methods_;
    std::ofstream analyticsOut_;
    int64_t lastServer_ = 0;
    std::set<std::string, std::less<>> clockWarned_;
    // Rewarded videos, on the real clock.
    bool videoReady_ = false;
    bool videoPlaying_ = false;
    double videoFetchAt_ = 0.0;
    double videoEndAt_ = 0.0;
};

}  // namespace city

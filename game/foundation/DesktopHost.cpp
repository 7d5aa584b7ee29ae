#include "game/foundation/DesktopHost.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/KvStore.h"

namespace city {
namespace {

// Keys of the host's own store.
constexpr const char* kCash = "cash";
constexpr const char* kGold = "gold";
constexpr const char* kLastServer = "lastServerTime";
constexpr const char* kHartStart = "hartTimerStart";
constexpr const char* kHartCounted = "hartsCounted";
constexpr const char* kOfferStart = "offerStart";
constexpr const char* kOfferState = "offerState";  // 0 never started, 1 running, 2 used up
constexpr const char* kAdFree = "adFree";
constexpr const char* kBonusDay = "bonusLastDay";
constexpr const char* kBonusIndex = "bonusLastIndex";
constexpr const char* kNotification = "notification";
// The purchase ledger: orders made so far, each order's product, and the orders already credited (written
// together with the wallet they credited).
constexpr const char* kOrderCount = "orderCount";
constexpr const char* kOrderPrefix = "order.";
constexpr const char* kCreditedPrefix = "credited.";
constexpr const char* kOrderIdPrefix = "desktop-";
// A clock reading further ahead of the clock than this is damaged, not early.
constexpr int64_t kClockSlack = 86400;

using eng::HostValue;

int32_t clampToInt(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

std::string orderKey(int n) {
    return kOrderPrefix + std::to_string(n);
}
std::string orderId(int n) {
    return kOrderIdPrefix + std::to_string(n);
}
std::string creditedKey(std::string_view id) {
    return kCreditedPrefix + std::string(id);
}

void setTime(eng::KvStore& s, const char* key, int64_t v) {
    s.setString(key, std::to_string(v));
}

// Hearts counted and not yet handed out. No level holds more than six, so a larger or negative count is
// damaged; it reads clamped, with a warning, and is never summed past the int range.
int32_t countedHarts(eng::KvStore& s) {
    constexpr int kMost = 6;
    const int n = s.getInt(kHartCounted, 0);
    if (n >= 0 && n <= kMost) return n;
    const int out = std::clamp(n, 0, kMost);
    eng::Log::warn("desktop host: saved \"hartsCounted\" is " + std::to_string(n) + ", outside 0.." +
                   std::to_string(kMost) + "; reading " + std::to_string(out));
    return out;
}

}  // namespace

// Clock readings outgrow 32 bits, so they are kept as decimal text. Absent reads as def; text that is no
// number, a negative reading or one more than a day ahead of now is damaged: it reads as def too, with one
// warning per key, and the caller writes the repaired value.
DesktopHost::Clock DesktopHost::readClock(const char* key, int64_t def, int64_t now) {
    eng::KvStore& s = *opt_.store;
    if (!s.has(key)) return {def, false};
    const std::string t = s.getString(key, "");
    int64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    std::string why;
    if (t.empty() || ec != std::errc() || p != t.data() + t.size())
        why = "not a number";
    else if (v < 0)
        why = "before the epoch";
    else if (v - kClockSlack > now)
        why = "more than a day ahead of the clock";
    else
        return {v, false};
    if (clockWarned_.insert(key).second)
        eng::Log::warn(std::string("desktop host: \"") + key + "\" is damaged (" + why + "); read as " +
                       std::to_string(def));
    return {def, true};
}

DesktopHost::DesktopHost(eng::Engine& engine, Options options) : engine_(engine), opt_(std::move(options)) {
    if (!opt_.wallClock)
        opt_.wallClock = [] {
            return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count());
        };
    if (!opt_.store) opt_.store = eng::makeMemoryKv();
    if (!opt_.analyticsPath.empty()) {
        analyticsOut_.open(opt_.analyticsPath, std::ios::app);
        if (!analyticsOut_) eng::Log::error("desktop host: cannot write analytics to " + opt_.analyticsPath);
    }
    // A damaged server clock starts again from the wall clock, which the next reading writes back.
    lastServer_ = readClock(kLastServer, 0, opt_.wallClock()).value;
    const int64_t now = serverTime();
    if (!opt_.store->has(kHartStart) || readClock(kHartStart, now, now).damaged)
        setTime(*opt_.store, kHartStart, now);
    videoFetchAt_ = engine_.time().realNow() + kVideoFetchDelay;

    eng::KvStore& s = *opt_.store;
    // Launch.
    add("isKestuAndroidConnectSuccess", 0, [](auto&) { return HostValue(true); });
    add("internalGetLeftTime", 0,
        [this](auto&) { return HostValue(static_cast<float>(engine_.time().realNow() * 1000.0)); });
    add("internalHideFakeLoading", 0, [](auto&) {
        eng::Log::debug("desktop host: launch screen hidden");
        return HostValue::none();
    });
    add("checkAPILevel", 0, [](auto&) { return HostValue(false); });
    // Offer.
    add("internalGetRemainLimitedTime", 0, [this, &s](auto&) {
        if (s.getInt(kOfferState, 0) != 1) return HostValue(int32_t{0});
        // A damaged start reads as the epoch: the offer is over. One in the future has not run yet.
        const int64_t now = serverTime();
        const int64_t start = readClock(kOfferStart, 0, now).value;
        const int64_t run = start < now ? now - start : 0;
        return HostValue(static_cast<int32_t>(run < kOfferSeconds ? kOfferSeconds - run : 0));
    });
    add("internalSaveTimeLimitedOffer", 1, [this, &s](auto& a) {
        if (a[0] == 0) {
            setTime(s, kOfferStart, serverTime());
            s.setInt(kOfferState, 1);
        } else {
            s.setInt(kOfferState, 2);
        }
        return HostValue::none();
    });
    // Ads.
    auto interstitial = [this](auto&) {
        eng::Log::debug("desktop host: interstitial (nothing to show on the desktop)");
        post("onFullScreenSmallClosed");
        return HostValue::none();
    };
    add("internalShowFullScreenSmall", 0, interstitial);
    add("internalShowFullScreenExitSmall", 0, interstitial);
    add("internalHideFullScreenSmall", 0, [](auto&) { return HostValue::none(); });
    add("internalIsFullScreenSmallShowing", 0, [](auto&) { return HostValue(false); });
    add("internalIsFulScreenSmallReady", 0, [&s](auto&) { return HostValue(s.getInt(kAdFree, 0) == 0); });
    add("internalShowFeatureView", 1, [](auto& a) {
        eng::Log::debug("desktop host: banner shown at " + std::to_string(a[0]));
        return HostValue::none();
    });
    add("internalHideFeatureView", 0, [](auto&) { return HostValue::none(); });
    add("internalDisableFeatureScreen", 0, [](auto&) { return HostValue::none(); });
    add("internalGetAdFree", 0, [&s](auto&) { return HostValue(s.getInt(kAdFree, 0) != 0); });
    add("internalSetAdFreeTrue", 0, [&s](auto&) {
        s.setInt(kAdFree, 1);
        return HostValue::none();
    });
    add("checkAdsCanShow", 0, [this](auto&) { return HostValue(videoReady_); });
    add("internalShowKestuAds", 0, [this](auto&) {
        if (!videoReady_ || videoPlaying_) {
            eng::Log::debug("desktop host: no rewarded video ready");
            return HostValue::none();
        }
        videoReady_ = false;
        videoPlaying_ = true;
        videoEndAt_ = engine_.time().realNow() + kVideoPlayTime;
        return HostValue::none();
    });
    // Billing.
    // A billing service hands over, when the game connects, every purchase it approved and the game has not
    // credited yet (a kill or a lost callback in between).
    add("creatBilling", 0, [this](auto&) {
        redeliverOrders();
        return HostValue::none();
    });
    add("callBilling", 1, [this](auto& a) {
        const int id = a[0];
        if (id < 0 || id >= 12) {
            eng::Log::error("desktop host: no product " + std::to_string(id));
            return HostValue::none();
        }
        if (!opt_.sandboxPurchases) {
            eng::Log::debug("desktop host: purchase of product_" + std::to_string(id + 1) +
                            " declined (no billing on the desktop)");
            return HostValue::none();
        }
        // The order goes into the ledger before its callback, so a kill in between only delays the credit.
        int n = 0;
        const bool recorded = opt_.store->transaction([&] {
            n = std::max(opt_.store->getInt(kOrderCount, 0), 0) + 1;
            opt_.store->setInt(kOrderCount, n);
            opt_.store->setInt(orderKey(n), id);
        });
        if (!recorded) {
            eng::Log::error("desktop host: purchase of product_" + std::to_string(id + 1) +
                            " failed: the order cannot be recorded");
            return HostValue::none();
        }
        eng::Log::debug("desktop host: sandbox purchase of product_" + std::to_string(id + 1) +
                        " approved as " + orderId(n));
        postPurchase(id, n);
        return HostValue::none();
    });
    // Amounts.
    add("internalGetCashAmounts", 0,
        [&s](auto&) { return HostValue(int32_t{s.getInt(kCash, kFirstRunCash)}); });
    add("internalGetGoldAmounts", 0,
        [&s](auto&) { return HostValue(int32_t{s.getInt(kGold, kFirstRunGold)}); });
    add("internalSaveCashAmounts", 1, [&s](auto& a) {
        s.setInt(kCash, a[0]);
        return HostValue::none();
    });
    add("internalSaveGoldAmounts", 1, [&s](auto& a) {
        s.setInt(kGold, a[0]);
        return HostValue::none();
    });
    // Clock, hearts, reminders.
    add("internalGetServerTime", 0, [this](auto&) { return HostValue(serverTime()); });
    add("CountHarts", 0, [this](auto&) {
        countHarts();
        return HostValue::none();
    });
    add("GetHarts", 0, [&s](auto&) {
        // Handing the count out uses it up, so a second read never credits the same hearts again.
        const int32_t n = countedHarts(s);
        s.setInt(kHartCounted, 0);
        return HostValue(n);
    });
    add("GetRemainHartTime", 0, [this](auto&) {
        const int64_t now = serverTime();
        const int64_t run = now - readClock(kHartStart, now, now).value;
        return HostValue(clampToInt(run > 0 ? run % kHartSeconds : 0));
    });
    add("ResetHartTimeCount", 0, [this, &s](auto&) {
        setTime(s, kHartStart, serverTime());
        s.setInt(kHartCounted, 0);
        return HostValue::none();
    });
    add("setNotificationAlarm", 0, [&s](auto&) {
        s.setInt(kNotification, 1);
        eng::Log::debug("desktop host: reminder set");
        return HostValue::none();
    });
    add("clearNotification", 0, [&s](auto&) {
        s.setInt(kNotification, 0);
        return HostValue::none();
    });
    // Daily bonus.
    add("internalCanShowBonus", 0, [this](auto&) { return HostValue(dailyBonusDay() >= 0); });
    add("internalGetDailyBonusDay", 0, [this](auto&) { return HostValue(int32_t{dailyBonusDay()}); });
    add("internalSetDailyBonusDay", 0, [this, &s](auto&) {
        const int idx = dailyBonusDay();
        if (idx >= 0) {
            s.setInt(kBonusDay, clampToInt(serverTime() / 86400));
            s.setInt(kBonusIndex, idx);
        }
        return HostValue::none();
    });
    // Other.
    add("internalMoreGames", 0, [](auto&) {
        eng::Log::debug("desktop host: more games page");
        return HostValue::none();
    });
    add("internalDirectToMarket", 0, [](auto&) {
        eng::Log::debug("desktop host: market page");
        return HostValue::none();
    });
    add("internalQuitGame", 0, [this](auto&) {
        engine_.quit();
        return HostValue::none();
    });
}

DesktopHost::~DesktopHost() = default;

std::unique_ptr<DesktopHost> DesktopHost::open(eng::Engine& engine, const std::string& dataDir,
                                               bool sandboxPurchases, std::function<int64_t()> wallClock) {
    Options o;
    o.store = eng::openSqliteKv(dataDir + "/host.db");
    if (!o.store) {
        eng::Log::error("desktop host: cannot open its store in " + dataDir);
        return nullptr;
    }
    o.analyticsPath = dataDir + "/analytics.log";
    o.sandboxPurchases = sandboxPurchases;
    o.wallClock = std::move(wallClock);
    return std::make_unique<DesktopHost>(engine, std::move(o));
}

void DesktopHost::add(std::string name, size_t arity, Handler h) {
    methods_[std::move(name)] = {arity, std::move(h)};
}

HostValue DesktopHost::handle(std::string_view method, const std::vector<int32_t>& args) {
    if (method.starts_with("flurryEvent_")) {
        analytics(method, args);
        return HostValue::none();
    }
    auto it = methods_.find(method);
    if (it == methods_.end() || it->second.first != args.size()) return HostValue::unknown();
    return it->second.second(args);
}

HostValue DesktopHost::handleText(std::string_view method, std::string_view text,
                                  const std::vector<int32_t>& args) {
    // internalCreditOrder(order id; 0 cash or 1 gold, the new amount): 1 credited now, 2 credited before
    // (nothing written), -1 not recorded. The order and the wallet land in one transaction, so a kill can
    // neither credit twice nor lose the credit.
    if (method != "internalCreditOrder" || args.size() != 2 || text.empty()) return HostValue::unknown();
    eng::KvStore& s = *opt_.store;
    const std::string key = creditedKey(text);
    bool repeat = false;
    const bool landed = s.transaction([&] {
        repeat = s.has(key);
        if (repeat) return;
        s.setInt(key, 1);
        s.setInt(args[0] != 0 ? kGold : kCash, args[1]);
    });
    if (!landed) return HostValue(int32_t{-1});
    return HostValue(int32_t{repeat ? 2 : 1});
}

void DesktopHost::postPurchase(int product, int order) {
    const std::string text = "product_" + std::to_string(product + 1) + "|" + orderId(order);
    for (int i = 0; i < (opt_.redeliverPurchases ? 2 : 1); ++i)
        engine_.postMessage("Platform", "onPurcaseSuccess", text, eng::Engine::Delivery::KeepUntilDelivered);
}

void DesktopHost::redeliverOrders() {
    eng::KvStore& s = *opt_.store;
    const int count = s.getInt(kOrderCount, 0);
    for (int n = 1; n <= count; ++n) {
        // Orders are written with their count, so a missing one means the ledger was damaged: stop there
        // rather than walk a damaged count.
        if (!s.has(orderKey(n))) {
            eng::Log::warn("desktop host: the order ledger stops at " + orderId(n) + " of " +
                           std::to_string(count));
            return;
        }
        if (s.has(creditedKey(orderId(n)))) continue;
        const int product = s.getInt(orderKey(n), -1);
        if (product < 0 || product >= 12) {
            eng::Log::warn("desktop host: " + orderId(n) + " names no product; not delivered");
            continue;
        }
        eng::Log::debug("desktop host: delivering " + orderId(n) + " again");
        postPurchase(product, n);
    }
}

void DesktopHost::tick(eng::Engine& engine) {
    const double now = engine.time().realNow();
    if (videoPlaying_ && now >= videoEndAt_) {
        videoPlaying_ = false;
        videoFetchAt_ = now + kVideoFetchDelay;
        post("onKestuAdsVideoCompleted");
    }
    if (!videoReady_ && !videoPlaying_ && now >= videoFetchAt_) {
        videoReady_ = true;
        post("onKestuAdsFetchCompleted");
    }
}

int64_t DesktopHost::serverTime() {
    const int64_t wall = opt_.wallClock();
    if (wall > lastServer_) {
        lastServer_ = wall;
        setTime(*opt_.store, kLastServer, wall);
    }
    return lastServer_;
}

void DesktopHost::countHarts() {
    eng::KvStore& s = *opt_.store;
    const int64_t now = serverTime();
    const Clock start = readClock(kHartStart, now, now);
    const int64_t run = now - start.value;
    const int64_t n = run > 0 ? run / kHartSeconds : 0;
    // Hearts counted and not yet handed out stay counted; the timer moves on by whole periods only. A damaged
    // start restarts the period from now, so the hearts refill again.
    s.setInt(kHartCounted, clampToInt(std::min<int64_t>(int64_t{countedHarts(s)} + n, 6)));
    if (n > 0 || start.damaged) setTime(s, kHartStart, start.value + n * kHartSeconds);
}

int DesktopHost::dailyBonusDay() {
    eng::KvStore& s = *opt_.store;
    const int64_t today = serverTime() / 86400;
    if (!s.has(kBonusDay)) return 0;
    const int64_t last = s.getInt(kBonusDay, 0);
    if (last >= today) return -1;
    // The streak advances one day each day the bonus is given and restarts after a missed day.
    if (last == today - 1) return (s.getInt(kBonusIndex, 0) + 1) % 7;
    return 0;
}

void DesktopHost::analytics(std::string_view event, const std::vector<int32_t>& args) {
    if (!analyticsOut_) return;
    nlohmann::json line = {{"event", std::string(event)}, {"args", args}, {"serverTime", serverTime()}};
    analyticsOut_ << line.dump() << '\n';
    analyticsOut_.flush();
}

void DesktopHost::post(const char* method, std::string text) {
    engine_.postMessage("Platform", method, std::move(text));
}

}  // namespace city

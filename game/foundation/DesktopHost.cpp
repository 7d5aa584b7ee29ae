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

using eng::HostValue;

int32_t clampToInt(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Clock readings outgrow 32 bits, so they are kept as decimal text; a damaged one reads as def.
int64_t getTime(eng::KvStore& s, const char* key, int64_t def) {
    const std::string t = s.getString(key, "");
    int64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return (ec == std::errc() && p == t.data() + t.size() && !t.empty()) ? v : def;
}
void setTime(eng::KvStore& s, const char* key, int64_t v) { s.setString(key, std::to_string(v)); }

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
    lastServer_ = getTime(*opt_.store, kLastServer, 0);
    if (!opt_.store->has(kHartStart)) setTime(*opt_.store, kHartStart, serverTime());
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
        const int64_t left = kOfferSeconds - (serverTime() - getTime(s, kOfferStart, 0));
        return HostValue(clampToInt(std::max<int64_t>(left, 0)));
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
    add("creatBilling", 0, [](auto&) { return HostValue::none(); });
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
        eng::Log::debug("desktop host: sandbox purchase of product_" + std::to_string(id + 1) + " approved");
        post("onPurcaseSuccess", "product_" + std::to_string(id + 1));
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
    add("GetRemainHartTime", 0, [this, &s](auto&) {
        const int64_t run = serverTime() - getTime(s, kHartStart, serverTime());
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
                                               bool sandboxPurchases) {
    Options o;
    o.store = eng::openSqliteKv(dataDir + "/host.db");
    if (!o.store) {
        eng::Log::error("desktop host: cannot open its store in " + dataDir);
        return nullptr;
    }
    o.analyticsPath = dataDir + "/analytics.log";
    o.sandboxPurchases = sandboxPurchases;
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
    const int64_t start = getTime(s, kHartStart, serverTime());
    const int64_t run = serverTime() - start;
    const int64_t n = run > 0 ? run / kHartSeconds : 0;
    // Hearts counted and not yet handed out stay counted; the timer moves on by whole periods only.
    s.setInt(kHartCounted, clampToInt(std::min<int64_t>(int64_t{countedHarts(s)} + n, 6)));
    if (n > 0) setTime(s, kHartStart, start + n * kHartSeconds);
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

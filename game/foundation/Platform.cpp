/*
 * Wraps the calls to the host activity and keeps the static state built on their answers: the
 * offer timer, the hearts and the purchase credit. init must run once before the rest is relied
 * on: it settles whether there is a host, reads the timers and the wallet, then credits the
 * purchases that came early. From then on control also enters through the reflected messages,
 * which update GlobalInf and call FoundationHooks to refresh the screen. The wallet and the earned
 * totals live in GlobalInf and are saved through StoreDateController, or by the host itself when
 * it keeps an order ledger.
 */
#include "game/foundation/Platform.h"

#include <algorithm>
#include <clocale>
#include <limits>
#include <locale>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/HostBridge.h"
#include "engine/scene/Scenes.h"
#include "game/foundation/FoundationHooks.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"

namespace city {

// The three tables run in parallel: one index names the product, its price and its amount. Indices
// 0 to 5 add cash and 6 to 11 add gold, so product_1 gives 5000 cash and product_7, at index 6 and
// the same price, gives 20 gold. A reordered entry must move in all three, and creditPurchase
// relies on the split at 6.
const std::array<std::string, 12> Platform::GOODS_ID = {
    "product_1", "product_2", "product_3", "product_4",  "product_5",  "product_6",
    "product_7", "product_8", "product_9", "product_10", "product_11", "product_12"};
const std::array<float, 12> Platform::GOODS_PRICE = {1.99f, 4.99f, 9.99f, 19.99f, 49.99f, 99.99f,
                                                     1.99f, 4.99f, 9.99f, 19.99f, 49.99f, 99.99f};
const std::array<int, 12> Platform::COINS_ADD = {5000, 13000, 30000, 65000, 170000, 350000,
                                                 20,   52,    120,   260,   680,    1400};

namespace {

// Calls the host; callers have checked that one is present.
template <class R = void, class... I>
R host(const char* method, I... ints) {
    // The method name goes to the bridge as text, so the spellings used below are part of the
    // contract with the host and cannot be tidied on this side alone. The arguments here are
    // integers; text goes through callText instead.
    return eng::HostBridge::call<R>(method, ints...);
}

}  // namespace

bool Platform::hasHost() {
    // A host removed from the registry behind our back counts as gone, so a stale pointer is never called.
    return currentActivity != nullptr && currentActivity == eng::HostBridge::current();
}

// --- pass-through operations
// --------------------------------------------------------------------------------

void Platform::GetAPILevel() {
    isLowAPILevel = hasHost() ? host<bool>("checkAPILevel") : false;
}
int Platform::internaleGetRemainLimitedTime() {
    // Without a host the offer starts with 3608 seconds, so init turns limitedTimeOfferFlag on in
    // that case too.
    return hasHost() ? host<int32_t>("internalGetRemainLimitedTime") : 3608;
}
void Platform::internalCancelNotification() {
    if (hasHost()) host("clearNotification");
}
void Platform::disableFeatureScreen() {
    if (hasHost()) host("internalDisableFeatureScreen");
}
void Platform::disableFakeLoading() {
    if (hasHost()) host("internalHideFakeLoading");
}
void Platform::showFullScreenSmall() {
    if (!hasHost()) return;
    host("internalShowFullScreenSmall");
    // The event comes after the host check, so a request that was never sent is not counted as an
    // ad shown.
    flurryEvent_onAdsShow();
}
void Platform::showFullScreenSmallExit() {
    if (!hasHost()) return;
    host("internalShowFullScreenExitSmall");
    flurryEvent_onAdsShow();
}
void Platform::hideFullScreenSmall() {
    if (hasHost()) host("internalHideFullScreenSmall");
}
bool Platform::isFullScreenSmallShowing() {
    return hasHost() && host<bool>("internalIsFullScreenSmallShowing");
}
bool Platform::isFullScreenSmallReady() {
    if (!hasHost()) return false;
    return host<bool>("internalIsFulScreenSmallReady") && !getAdFree();
}
bool Platform::getAdFree() {
    return hasHost() && host<bool>("internalGetAdFree");
}
void Platform::showFeatureView(int type) {
    if (hasHost()) host("internalShowFeatureView", type);
}
void Platform::showFeatureView() {
    if (!hasHost()) return;
    eng::Engine* e = GameContext::engine();
    // Without an engine the width counts as 800, which is not below the limit and so picks MIDDLE;
    // a width of 799 picks MIDDLE_LONG.
    const int w = e ? e->screenW() : 800;
    showFeatureView(static_cast<int>(w < 800 ? FeatureViewPosType::MIDDLE_LONG : FeatureViewPosType::MIDDLE));
}
void Platform::hideFeatureView() {
    if (hasHost()) host("internalHideFeatureView");
}
void Platform::showMoreGames() {
    if (hasHost()) host("internalMoreGames");
}
void Platform::rating() {
    if (hasHost()) host("internalDirectToMarket");
}
void Platform::setAdFree() {
    // The setting goes to the host before the views are hidden. Without a host all three calls do
    // nothing.
    if (hasHost()) host("internalSetAdFreeTrue");
    hideFeatureView();
    hideFullScreenSmall();
}
int Platform::readGold() {
    // -1 keeps "no host" apart from a real balance of 0.
    return hasHost() ? host<int32_t>("internalGetGoldAmounts") : -1;
}
bool Platform::saveGold(int coins) {
    if (!hasHost()) return false;
    host("internalSaveGoldAmounts", coins);
    // True means that a host was there to take the call; its answer is not read, so this does not
    // confirm the save.
    return true;
}
int Platform::readCash() {
    return hasHost() ? host<int32_t>("internalGetCashAmounts") : -1;
}
bool Platform::saveCash(int coins) {
    if (!hasHost()) return false;
    host("internalSaveCashAmounts", coins);
    return true;
}
void Platform::quitGame() {
    if (hasHost()) host("internalQuitGame");
}
bool Platform::canShowDailyBonus() {
    return hasHost() ? host<bool>("internalCanShowBonus") : true;
}
int Platform::getDailyBonusDay() {
    return hasHost() ? host<int32_t>("internalGetDailyBonusDay") : -1;
}
void Platform::setDailyBounsDay() {
    if (hasHost()) host("internalSetDailyBonusDay");
}
void Platform::internalSaveTimeLimitedOffer(int isCompleteCurrent) {
    if (hasHost()) host("internalSaveTimeLimitedOffer", isCompleteCurrent);
}
void Platform::createBilling() {
    if (hasHost()) host("creatBilling");
}
int64_t Platform::getServerTime() {
    return hasHost() ? host<int64_t>("internalGetServerTime") : 0;
}
int Platform::getRemainHartTime() {
    return hasHost() ? host<int32_t>("GetRemainHartTime") : 0;
}
void Platform::ResetHartTimeCount() {
    if (hasHost()) host("ResetHartTimeCount");
}
void Platform::internalShowKestuAds() {
    if (hasHost()) host("internalShowKestuAds");
}

// --- set-up ------------------------------------------------------------------------------------------------

void Platform::init() {
    if (isInit) return;
    // Set at the start, so a repeated call returns at once and a purchase reported from here on is
    // credited directly instead of being held.
    isInit = true;
    // Numbers always format with a point, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // setlocale covers the C functions, while the global locale covers C++ streams created
    // afterwards.
    std::locale::global(std::locale::classic());
    eng::Engine* e = GameContext::engine();
    if (e) e->setTargetFrameRate(60);
    InitAndroid();
    if (e && e->isDebugBuild()) currentActivity = nullptr;
    // A host that is present but reports no connection is dropped, so the rest of init takes the
    // same defaults as with no host.
    if (hasHost() && !host<bool>("isKestuAndroidConnectSuccess")) currentActivity = nullptr;
    // The host answers in milliseconds: 2000 gives 5 - 2 = 3 seconds of wait. An answer of 5000 or
    // more, or no host, would give 0 or less and is raised to 0.1 on the next line.
    lanuchWaitTime = hasHost() ? FAKE_LOADING_TIME - host<float>("internalGetLeftTime") / 1000.f : 0.f;
    lanuchWaitTime = std::max(lanuchWaitTime, 0.1f);
    // The clock reading and the seconds left are stored as a pair, since getRemainLimitedTime
    // works out the countdown from both.
    limitedStartTime = static_cast<float>(GameContext::realNow());
    remainLimitedTime = internaleGetRemainLimitedTime();
    remainLimitedStartTime = static_cast<float>(remainLimitedTime);
    limitedTimeOfferFlag = remainLimitedTime > 0;
    internalCancelNotification();
    StoreDateController::GetCash();
    StoreDateController::GetGold();
    GlobalInf::onFetchCompletedFlag = GlobalInf::onPlayCompletedFlag = false;
    // A stored 0 turns the flag on and any other value turns it off; 0 is also the fallback passed
    // for the lookup.
    GlobalInf::adsHandGunBulletFlag = StoreDateController::GetPrefInt("AdsHandGunBullet", 0) == 0;
    GlobalInf::adsMachineGunBulletFlag = StoreDateController::GetPrefInt("AdsMachineGunBullet", 0) == 0;
    GlobalInf::adsHealthKitFlag = StoreDateController::GetPrefInt("AdsHealthKit", 0) == 0;
    GlobalInf::adsToolKitFlag = StoreDateController::GetPrefInt("AdsToolKit", 0) == 0;
    GetAPILevel();
    // Purchases paid for before the wallet was read are credited now, on top of it.
    std::vector<std::string> held;
    // Swapping empties the member list before the loop, so nothing can be added to the vector
    // being walked and no message is held for a second round.
    held.swap(heldPurchases_);
    for (const std::string& m : held) creditPurchase(m);
}

void Platform::InitAndroid() {
    eng::Engine* e = GameContext::engine();
    const bool debug = e && e->isDebugBuild();
    eng::Log::debug(std::string("**************Platform Kestu Init:") + (debug ? "True" : "False"));
    if (debug) {
        currentActivity = nullptr;
        return;
    }
    if (!currentActivity) {
        // jc is set before the lookup and stays true even when no activity is installed yet;
        // onAndroidCreate needs it to fetch the activity later. An activity that is already set is
        // kept and leaves jc as it was.
        jc = true;
        currentActivity = eng::HostBridge::current();
        eng::Log::debug("**************Platform Kestu InitX:" +
                        (currentActivity ? currentActivity->describe() : std::string()));
    }
}

// --- billing
// -------------------------------------------------------------------------------------------------

bool Platform::callBilling(int id) {
    // The range is checked before the host, so a wrong id is logged even when there is no host to
    // ask.
    if (id < 0 || id >= GOODS_COUNT) {
        eng::Log::error("callBilling error: wrong id");
        return false;
    }
    if (!hasHost()) return false;
    host("callBilling", id);
    return true;
}

namespace {

// Adds amount to v, stopping at the int maximum with a log line naming what was capped.
int addCapped(int v, int amount, const char* what) {
    // Added in 64 bits because an int sum could overflow. With v at 2147483000, adding 5000 gives
    // 2147488000, which is above the maximum, so 2147483647 is returned. Only the upper end is
    // checked; the amounts passed in come from COINS_ADD and are positive.
    const int64_t sum = int64_t{v} + amount;
    if (sum <= std::numeric_limits<int>::max()) return static_cast<int>(sum);
    eng::Log::warn(std::string("onPurcaseSuccess: ") + what + " capped at " +
                   std::to_string(std::numeric_limits<int>::max()));
    return std::numeric_limits<int>::max();
}

}  // namespace

void Platform::onPurcaseSuccess(const std::string& purchaseSku) {
    if (!isInit) {
        eng::Log::debug("onPurcaseSuccess before init: held until the wallet is read");
        heldPurchases_.push_back(purchaseSku);
        return;
    }
    creditPurchase(purchaseSku);
}

void Platform::creditPurchase(const std::string& message) {
    // Hosts that send an order id send "<product>|<order id>"; a bare product id is credited as it comes.
    const size_t bar = message.find('|');
    const std::string sku = message.substr(0, bar);
    const std::string order = bar == std::string::npos ? std::string() : message.substr(bar + 1);
    int i = -1;
    for (int k = 0; k < GOODS_COUNT; ++k)
        if (GOODS_ID[static_cast<size_t>(k)] == sku) {
            i = k;
            break;
        }
    if (i < 0) {
        // An unknown product changes no balance; it is only reported, with style 2, and logged.
        OnChargeEvent(static_cast<int>(GlobalInf::chargeShowType), 2);
        eng::Log::error("onPurcaseSuccess, but goods id return error");
        return;
    }
    // The first pack of each currency, index 0 for cash and 6 for gold, leaves ads on; every other
    // pack switches them off.
    if (i != 0 && i != 6) setAdFree();
    const int amount = COINS_ADD[static_cast<size_t>(i)];
    const bool isGold = i >= 6;
    // A reference, so the assignment further down writes straight to the chosen GlobalInf balance.
    int& wallet = isGold ? GlobalInf::gold : GlobalInf::cash;
    // The new balance is worked out before the host is asked, because the host stores it together
    // with the order. The wallet itself stays unchanged until the answer is known, so the early
    // returns below leave it as it was.
    const int credited = addCapped(wallet, amount, isGold ? "gold" : "cash");
    bool ledger = false;  // the host saved the wallet with the order
    if (!order.empty() && hasHost()) {
        // The host keeps the order with the wallet in one step, so a redelivered callback, or one that comes
        // again after a kill, is credited once.
        // 1 credited now, 2 credited before; 0 is a host without a ledger, which is credited as it comes.
        const int r =
            eng::HostBridge::callText<int32_t>("internalCreditOrder", order, isGold ? 1 : 0, credited);
        if (r == 2) {
            eng::Log::warn("onPurcaseSuccess: order " + order + " was credited already; not credited again");
            return;
        }
        if (r != 1 && r != 0) {
            // Left uncredited, the host delivers the order again at the next start.
            eng::Log::error("onPurcaseSuccess: the host could not record order " + order +
                            "; not credited now");
            return;
        }
        // Answer 1 means that the host has saved the new balance already; with 0 the game must
        // still save it below.
        ledger = r == 1;
    }
    wallet = credited;
    // The earned totals live in the save; before the save is loaded, the saved figure is the one to add to.
    int& total = isGold ? GlobalInf::totalGoldEarned : GlobalInf::totalCashEarned;
    if (!StoreDateController::initFlag)
        total =
            isGold ? StoreDateController::GetTotalGoldEarned() : StoreDateController::GetTotalCashEarned();
    // The total is capped on its own, since it can reach the int maximum while the wallet, which
    // is spent from, is still low.
    total = addCapped(total, amount, isGold ? "totalGoldEarned" : "totalCashEarned");
    if (isGold) {
        StoreDateController::SetTotalGoldEarned();
        // With a ledger the balance is stored already, so the save is skipped and only the display
        // hook runs, if one is set. The cash branch follows the same pattern.
        if (!ledger)
            StoreDateController::SetGold();
        else if (FoundationHooks::refreshGold)
            FoundationHooks::refreshGold();
    } else {
        StoreDateController::SetTotalCashEarned(GlobalInf::totalCashEarned);
        if (!ledger)
            StoreDateController::SetCash();
        else if (FoundationHooks::refreshCash)
            FoundationHooks::refreshCash();
    }
}

// --- hearts
// --------------------------------------------------------------------------------------------------

int Platform::getHarts() {
    if (!hasHost()) return 0;
    // The host is told to count first, and the result is read with a second call; swapping the two
    // would read the figure from before this count.
    host("CountHarts");
    return host<int32_t>("GetHarts");
}

void Platform::CountHarts() {
    // Summed wide: a damaged count from the host must not overflow the sum.
    GlobalInf::hartCount = static_cast<int>(
        std::min<int64_t>(int64_t{GlobalInf::hartCount} + getHarts(), int64_t{GlobalInf::gameLevel} + 3));
    // Compared with the last saved count, not with the count on entry, so a change made elsewhere
    // is saved here too. At gameLevel 2 the cap is 5: a count of 4 with 3 regained gives 7 and is
    // stored as 5.
    if (GlobalInf::hartCount != GlobalInf::preHartCount) {
        GlobalInf::preHartCount = GlobalInf::hartCount;
        StoreDateController::SetHartCount(GlobalInf::hartCount);
    }
}

int Platform::GetRemainHartCountTime() {
    // The host gives the seconds already run, so 120 leaves 300 - 120 = 180.
    return HART_COUNT_TIME - getRemainHartTime();
}

// --- ads, videos, reminders
// ------------------------------------------------------------------------------------

bool Platform::CheckAdsCanShow() {
    const bool r = hasHost() && host<bool>("checkAdsCanShow");
    // The answer overwrites the flag either way, so a false clears an earlier
    // onKestuAdsFetchCompleted.
    GlobalInf::onFetchCompletedFlag = r;
    return r;
}

bool Platform::willShowFullScreenSamll() {
    return isFullScreenSmallReady() && !getAdFree();
}

void Platform::SetNotification() {
    if (GlobalInf::notificationFlag && hasHost()) host("setNotificationAlarm");
}

// --- the time-limited offer
// --------------------------------------------------------------------------------------

void Platform::startTimeLimitedOffer() {
    internalSaveTimeLimitedOffer(0);
    // 172800 seconds are 48 hours. The seconds left, their starting value and the clock reading
    // must be set together, or the countdown would mix this offer with the previous one.
    remainLimitedTime = LIMITED_TIME_OFFER_TIME;
    remainLimitedStartTime = static_cast<float>(LIMITED_TIME_OFFER_TIME);
    limitedStartTime = static_cast<float>(GameContext::realNow());
    limitedTimeOfferFlag = true;
}

int Platform::getRemainLimitedTime() {
    // An ended offer stays ended: the clock is not consulted again until startTimeLimitedOffer or
    // init sets a new figure.
    if (remainLimitedTime <= 0) {
        limitedTimeOfferFlag = false;
        return -1;
    }
    limitedTimeOfferFlag = true;
    // Worked out from the starting pair each time instead of counted down, so it does not matter
    // how often this is called and rounding does not add up. With 3608 seconds stored at clock 10,
    // a call at clock 70 gives 3608 - 60 = 3548.
    const float left =
        remainLimitedStartTime - (static_cast<float>(GameContext::realNow()) - limitedStartTime);
    remainLimitedTime = static_cast<int>(left);
    return remainLimitedTime;
}

void Platform::completeCurrentTimeLimitedOffer() {
    internalSaveTimeLimitedOffer(1);
    // A value of 0 or less is what getRemainLimitedTime takes as over, so its next call returns -1
    // without reading the clock.
    remainLimitedTime = -1;
    limitedTimeOfferFlag = false;
}

// The texts read the clock once and show an ended offer as zero, never as a negative count.
std::string Platform::formatMinutes(int t) {
    t = std::max(t, 0);
    // Below 36000 seconds, ten hours, the hour gets a leading zero; a remainder below 600 seconds
    // does the same for the minutes. So 3725 gives "01:02" and 172800 gives "48:00".
    std::string s = (t < 36000 ? "0" : "") + std::to_string(t / 3600);
    s += (t % 3600 < 600) ? ":0" : ":";
    s += std::to_string(t % 3600 / 60);
    return s;
}
std::string Platform::formatSeconds(int t) {
    t = std::max(t, 0);
    // Whole hours are dropped here, so 3725 leaves 125 and gives "02:05".
    const int s = t % 3600;
    std::string out = (s < 600 ? "0" : "") + std::to_string(s / 60);
    out += (s % 60 < 10) ? ":0" : ":";
    out += std::to_string(s % 60);
    return out;
}
std::string Platform::GetRemainTimeMinString() {
    return formatMinutes(getRemainLimitedTime());
}
std::string Platform::GetRemainTimeSecondString() {
    return formatSeconds(getRemainLimitedTime());
}
std::string Platform::GetRemainTime() {
    const int t = getRemainLimitedTime();
    // At 3600 the text is "01:00" in hours and minutes, and one second later "59:59" in minutes
    // and seconds. An ended offer's -1 takes the seconds form and shows "00:00".
    return t >= 3600 ? formatMinutes(t) : formatSeconds(t);
}
std::string Platform::GetRemainTimeFull() {
    const int t = std::max(getRemainLimitedTime(), 0);
    // Adds the seconds to the hours and minutes, so 3725 gives "01:02:05".
    std::string s = formatMinutes(t);
    s += (t % 60 < 10) ? ":0" : ":";
    s += std::to_string(t % 60);
    return s;
}

// --- callbacks
// ---------------------------------------------------------------------------------------------------

void Platform::onAndroidCreate(const std::string&) {
    eng::Log::debug("onAndroidCreate!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
    // Ignored until the loading wait is over and InitAndroid has done its lookup; in a debug build
    // InitAndroid returns before setting jc.
    if (!hasWaitFakeLoadingOver || !jc) return;
    // The activity is fetched first because the two calls after it do nothing while hasHost is
    // false.
    currentActivity = eng::HostBridge::current();
    createBilling();
    disableFakeLoading();
}

void Platform::onFullScreenSmallClosed(const std::string&) {
    // The hooks may be unset when the host reports back, so each is tested before use; the dialog
    // is reset only while the menu shows its exit page.
    if (FoundationHooks::menuPageState && FoundationHooks::menuPageState() == MENUUISTATE::EXITPAGE &&
        FoundationHooks::resetExitDialog)
        FoundationHooks::resetExitDialog(false);
}

void Platform::onKestuAdsFetchCompleted(const std::string&) {
    GlobalInf::onFetchCompletedFlag = true;
    if (FoundationHooks::refreshVideoButton) FoundationHooks::refreshVideoButton(GlobalInf::cashVideoFlag);
}

void Platform::onKestuAdsVideoCompleted(const std::string&) {
    // Set before a dialog opens, so the flag is already up when the hook runs. The menu's hook is
    // preferred when both are set.
    GlobalInf::onPlayCompletedFlag = true;
    if (FoundationHooks::openMenuVideoDialog) {
        FoundationHooks::openMenuVideoDialog(GlobalInf::cashVideoFlag);
    } else if (FoundationHooks::openCityVideoDialog) {
        FoundationHooks::openCityVideoDialog(GlobalInf::videoType);
    } else {
        // Neither the menu nor the city HUD is up (the loading scene): the reward waits on the flag.
        eng::Log::debug("onKestuAdsVideoCompleted: no scene to show the reward in");
    }
}

// --- the component
// -------------------------------------------------------------------------------------------------

void Platform::onCreate() {
    // The first live component wins. A newcomer has its own node destroyed and never becomes
    // instance, so its onDestroyed returns at the first check.
    if (Platform* live = instance.get(); live && live != this) {
        world().destroyLater(node());
    } else {
        instance = this;
        // The host addresses its messages to a node of this name, so the name is set in code and
        // does not depend on the scene.
        node()->setName("Platform");
        if (!node()->parent())
            world().keepAcrossLoads(node());
        else
            eng::Log::warn("Platform: not a root object, so it cannot survive scene loads");
    }
    engine().setTargetFrameRate(60);
}

void Platform::onDestroyed() {
    if (instance.get() != this) return;
    instance = nullptr;
    // The live bridge goes only when the game quits. An orderly quit keeps the run's statistics, which
    // otherwise wait for a death or for leaving the city; before the save was loaded there is nothing to
    // keep. Quitting in the city counts the play time since it was last added, as leaving the city does.
    if (!StoreDateController::initFlag) return;
    const auto* scenes = engine().get<eng::Scenes>();
    // The play time is added before SetCountData, so that the saved statistics can include it.
    if (scenes && scenes->sceneName() == "Trivanes") StoreDateController::AddPlayTime();
    StoreDateController::SetCountData();
}

void Platform::reflect(eng::Reflect<Platform>& r) {
    // These strings are the message names the host sends; renaming a method is harmless as long as
    // its string stays.
    r.message("onAndroidCreate", &Platform::onAndroidCreate)
        .message("onPurcaseSuccess", &Platform::onPurcaseSuccess)
        .message("onFullScreenSmallClosed", &Platform::onFullScreenSmallClosed)
        .message("onKestuAdsFetchCompleted", &Platform::onKestuAdsFetchCompleted)
        .message("onKestuAdsVideoCompleted", &Platform::onKestuAdsVideoCompleted);
}

// Restores this class's own statics only; GlobalInf, the stored preferences and the process locale
// keep what init gave them.
void Platform::resetForTest() {
    jc = false;
    currentActivity = nullptr;
    lanuchWaitTime = 0.f;
    hasWaitFakeLoadingOver = false;
    HART_COUNT_TIME = 300;
    limitedTimeOfferFlag = false;
    remainLimitedTime = 0;
    remainLimitedStartTime = 0.f;
    limitedStartTime = 0.f;
    hasMainMenuShowFullScreen = false;
    isInit = false;
    isLowAPILevel = false;
    instance = nullptr;
    testCount = 20;
    heldPurchases_.clear();
}

ENG_REGISTER(Platform)

}  // namespace city

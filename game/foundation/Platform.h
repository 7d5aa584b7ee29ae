#pragma once
// The game's only door to the host activity: ads, billing, the stored cash and gold, the server clock, the
// hearts and offer timers, reminders, the daily bonus and the analytics events, called by method name. Every
// operation degrades: without a host it sends nothing and returns a fixed default. The component, named
// "Platform", receives the host's callbacks and survives scene loads.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class HostActivity;
}

namespace city {

class Platform : public eng::Comp {
    ENG_COMP(Platform, eng::Comp)

  public:
    // --- state (static, in the host bridge's order) --------------------------------------------------
    /// The runtime's activity-holding class was reached (false in a debug build).
    static inline bool jc = false;
    /// The host activity; null means no host.
    static inline eng::HostActivity* currentActivity = nullptr;
    static constexpr float FAKE_LOADING_TIME = 5.f;
    static inline float lanuchWaitTime = 0.f;
    static inline bool hasWaitFakeLoadingOver = false;
    static inline int HART_COUNT_TIME = 300;
    static inline bool limitedTimeOfferFlag = false;
    static constexpr int LIMITED_TIME_OFFER_TIME = 172800;
    static inline int remainLimitedTime = 0;
    static inline float remainLimitedStartTime = 0.f;
    static inline float limitedStartTime = 0.f;
    static inline bool hasMainMenuShowFullScreen = false;
    static inline bool isInit = false;
    static inline bool isLowAPILevel = false;
    static inline eng::Ref<Platform> instance;
    static constexpr int GOODS_COUNT = 12;
    static const std::array<std::string, 12> GOODS_ID;
    static const std::array<float, 12> GOODS_PRICE;
    static const std::array<int, 12> COINS_ADD;
    static inline int testCount = 20;

    // --- pass-through operations -----------------------------------------------------------------------
    static void GetAPILevel();
    /// Seconds of the offer left as the host counts them; 3608 without a host.
    static int internaleGetRemainLimitedTime();
    static void internalCancelNotification();
    static void disableFeatureScreen();
    static void disableFakeLoading();
    /// Shows the small interstitial and reports it.
    static void showFullScreenSmall();
    static void showFullScreenSmallExit();
    static void hideFullScreenSmall();
    static bool isFullScreenSmallShowing();
    /// A small interstitial is ready and ads are on.
    static bool isFullScreenSmallReady();
    static bool getAdFree();
    /// Shows the banner at a FeatureViewPosType position.
    static void showFeatureView(int type);
    /// Shows the banner at MIDDLE_LONG on screens narrower than 800 pixels, else MIDDLE.
    static void showFeatureView();
    static void hideFeatureView();
    static void showMoreGames();
    static void rating();
    /// Switches ads off for good, then hides the banner and the interstitial.
    static void setAdFree();
    /// The host's gold; -1 without a host.
    static int readGold();
    /// True when sent.
    static bool saveGold(int coins);
    /// The host's cash; -1 without a host.
    static int readCash();
    static bool saveCash(int coins);
    static void quitGame();
    static bool canShowDailyBonus();
    /// Today's daily-bonus index 0..6, or -1 when given already or without a host.
    static int getDailyBonusDay();
    static void setDailyBounsDay();
    static void internalSaveTimeLimitedOffer(int isCompleteCurrent);
    static void createBilling();
    /// Server seconds; 0 without a host.
    static int64_t getServerTime();
    /// Seconds already run of the current heart refill period; 0 without a host.
    static int getRemainHartTime();
    static void ResetHartTimeCount();
    static void internalShowKestuAds();

    // --- operations with logic of their own ----------------------------------------------------------------
    /// Once per process, from the loading scene.
    static void init();
    /// Asks the host to buy product id (0..11); true when asked. Credit comes only by onPurcaseSuccess.
    static bool callBilling(int id);
    /// Hearts regained since the last count; 0 without a host.
    static int getHarts();
    /// Adds the regained hearts, caps at gameLevel + 3 and saves the count when it changed.
    static void CountHarts();
    /// Seconds until the next heart (300 without a host).
    static int GetRemainHartCountTime();
    static void SetNotification();
    /// A rewarded video is ready (stored in GlobalInf::onFetchCompletedFlag).
    static bool CheckAdsCanShow();
    static bool willShowFullScreenSamll();
    static void startTimeLimitedOffer();
    /// Seconds of the offer left; -1 once over.
    static int getRemainLimitedTime();
    static void completeCurrentTimeLimitedOffer();
    /// Hours:minutes while an hour or more is left, else minutes:seconds.
    static std::string GetRemainTime();
    static std::string GetRemainTimeMinString();
    static std::string GetRemainTimeSecondString();
    static std::string GetRemainTimeFull();

    // --- analytics ----------------------------------------------------------------------------------------
    /// The purchase-context event: type a CHARGESHOWTYPE value (0..10), style 0 page opened, 1 pack pressed,
    /// 2 unknown product reported.
    static void OnChargeEvent(int type, int style);
    static void flurryEvent_onClickKestuAddMoneyAds();
    static void flurryEvent_onClickKestuAddHealthKitAds();
    static void flurryEvent_onClickKestuAddBulletAds();
    static void flurryEvent_onTaskStart(int type, int id);
    static void flurryEvent_onTaskFirstWin(int type, int id);
    static void flurryEvent_onTaskWin(int type, int id);
    static void flurryEvent_onTask3Stars(int type, int id);
    static void flurryEvent_onTaskFail(int type, int id);
    static void flurryEvent_onTaskQuit(int type, int id);
    static void flurryEvent_onTaskPause(int type, int id);
    static void flurryEvent_onEquipmentHandGunPurchase(int id);
    static void flurryEvent_onEquipmentMachineGunPurchase(int id);
    static void flurryEvent_onEquipmentCarPurchase(int id);
    static void flurryEvent_onEquipmentKitPurchase(int id);
    static void flurryEvent_onEquipmentCarGetPurchase(int id);
    static void flurryEvent_onEquipmentHandGunGetPurchase(int id);
    static void flurryEvent_onEquipmentMachineGunGetPurchase(int id);
    static void flurryEvent_onEquipmentClothPurchase(int id);
    static void flurryEvent_onEquipmentLevelPurchase(int id);
    static void flurryEvent_onEquipmentHandGunGetReward(int id);
    static void flurryEvent_onEquipmentMachineGunGetReward(int id);
    static void flurryEvent_onEquipmentCarGetReward(int id);
    static void flurryEvent_onEquipmentHandGunUpgrade(int id, int level);
    static void flurryEvent_onEquipmentMachineGunUpgrade(int id, int level);
    static void flurryEvent_onEquipmentCarUpgrade(int id, int level);
    static void flurryEvent_onPackBuyRegular(int id);
    static void flurryEvent_onPackBuyLTO(int id);
    static void flurryEvent_onLTOLevel(int id);
    static void flurryEvent_onMoreGameClick();
    static void flurryEvent_onDailyBonus(int id);
    static void flurryEvent_onAdsShow();
    static void flurryEvent_onChargeDirect(int type);
    static void flurryEvent_onChargeEquipment(int type);
    static void flurryEvent_onChargePackRegular(int type);
    static void flurryEvent_onChargePackLTO(int type);
    static void flurryEvent_onChargeBullet(int type);
    static void flurryEvent_onChargeSlot(int type);
    static void flurryEvent_onChargeBuyHart(int type);
    static void flurryEvent_onChargeGameKit(int type);
    static void flurryEvent_onChargeMenuKit(int type);
    static void flurryEvent_onChargeCloth(int type);
    static void flurryEvent_onChargeLevel(int type);
    static void flurryEvent_onTutorialState(int index);

    // --- the host's callbacks (messages to the node "Platform") -----------------------------------------
    void onAndroidCreate(const std::string& message);
    /// Credits a paid product: "<product>" or "<product>|<order id>". An order id is credited once: the host
    /// records it with the new wallet in one step, and a repeat is only logged. Before init has read the
    /// wallet, the message is held and credited at the end of init.
    void onPurcaseSuccess(const std::string& purchaseSku);
    void onFullScreenSmallClosed(const std::string& unused);
    void onKestuAdsFetchCompleted(const std::string& str);
    void onKestuAdsVideoCompleted(const std::string& str);

    /// True while a host answers (the activity is set and still installed).
    static bool hasHost();
    /// Back to the state at process start (tests only).
    static void resetForTest();

    static void reflect(eng::Reflect<Platform>& r);

    void onCreate() override;
    void onDestroyed() override;

  private:
    static void InitAndroid();
    static void creditPurchase(const std::string& message);
    /// Success messages that arrived before init; credited, in order, when it ends.
    static inline std::vector<std::string> heldPurchases_;
    static std::string formatMinutes(int t);
    static std::string formatSeconds(int t);
};

}  // namespace city

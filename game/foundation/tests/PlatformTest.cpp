// The host bridge: the no-host defaults, what it sends to a host, purchases, hearts, the offer clock and
// texts.
#include <gtest/gtest.h>

#include <limits>

#include "game/foundation/tests/FoundationFixture.h"

namespace city::test {
namespace {

// Calls every bridge operation once, with the results thrown away.
void exerciseEveryOperation() {
    Platform::internalCancelNotification();
    Platform::disableFeatureScreen();
    Platform::disableFakeLoading();
    Platform::showFullScreenSmall();
    Platform::showFullScreenSmallExit();
    Platform::hideFullScreenSmall();
    Platform::showFeatureView(0);
    Platform::showFeatureView();
    Platform::hideFeatureView();
    Platform::showMoreGames();
    Platform::rating();
    Platform::setAdFree();
    // Without a host this must not reach the engine either; the no-host test checks quitAsked
    // after the whole run.
    Platform::quitGame();
    Platform::setDailyBounsDay();
    Platform::internalSaveTimeLimitedOffer(0);
    Platform::createBilling();
    Platform::ResetHartTimeCount();
    Platform::internalShowKestuAds();
    GlobalInf::notificationFlag = true;
    Platform::SetNotification();
    // Context 4 lies inside the mapped range 0 to 10, so with a host this call would send an
    // event. An unmapped number would prove nothing here.
    Platform::OnChargeEvent(4, 0);
    Platform::flurryEvent_onTaskStart(0, 0);
    Platform::flurryEvent_onTutorialState(3);
    Platform::GetAPILevel();
    (void)Platform::internaleGetRemainLimitedTime();
    (void)Platform::isFullScreenSmallShowing();
    (void)Platform::isFullScreenSmallReady();
    (void)Platform::getAdFree();
    (void)Platform::readGold();
    (void)Platform::saveGold(1);
    (void)Platform::readCash();
    (void)Platform::saveCash(1);
    (void)Platform::canShowDailyBonus();
    (void)Platform::getDailyBonusDay();
    (void)Platform::getServerTime();
    (void)Platform::getRemainHartTime();
    (void)Platform::callBilling(0);
    (void)Platform::getHarts();
    Platform::CountHarts();
    (void)Platform::CheckAdsCanShow();
    (void)Platform::willShowFullScreenSamll();
    Platform::completeCurrentTimeLimitedOffer();
    Platform::flurryEvent_onEquipmentCarUpgrade(1, 2);
    Platform::flurryEvent_onMoreGameClick();
}

// No host is installed by default, since several tests are about its absence or about a refused
// handshake. The others call installHost, or set answers first and then run Platform::init
// themselves when the values read at init matter.
class PlatformTest : public FoundationTest {
  protected:
    // Init sends calls of its own, so the record is cleared afterwards and a test counts only what
    // it causes. Answers set before this call are seen by init; later ones affect only later
    // calls.
    void installHost() {
        eng::HostBridge::install(&host);
        Platform::init();
        host.calls.clear();
    }
    // The host is a member of the fixture, so the bridge lets go of it before the fixture is
    // destroyed.
    void TearDown() override {
        eng::HostBridge::install(nullptr);
        FoundationTest::TearDown();
    }
    ScriptedHost host;
};

TEST_F(PlatformTest, WithoutAHostEveryOperationReturnsItsDefaultAndSendsNothing) {
    Platform::init();
    EXPECT_EQ(Platform::currentActivity, nullptr);
    // Minus one stands for a wallet that could not be read, which keeps it apart from an empty
    // wallet of 0. The read also leaves that value in GlobalInf.
    EXPECT_EQ(Platform::readCash(), -1);
    EXPECT_EQ(Platform::readGold(), -1);
    EXPECT_EQ(GlobalInf::cash, -1);
    EXPECT_EQ(GlobalInf::gold, -1);
    EXPECT_FALSE(Platform::saveCash(10));
    EXPECT_FALSE(Platform::saveGold(10));
    EXPECT_EQ(Platform::getServerTime(), 0);
    EXPECT_EQ(Platform::getDailyBonusDay(), -1);
    EXPECT_TRUE(Platform::canShowDailyBonus());
    EXPECT_EQ(Platform::internaleGetRemainLimitedTime(), 3608);
    // The flag follows from the default just above: 3608 seconds is more than zero, so the offer
    // counts as running.
    EXPECT_TRUE(Platform::limitedTimeOfferFlag);
    EXPECT_FLOAT_EQ(Platform::lanuchWaitTime, 0.1f);
    // The countdown is 300 minus the time the host reports. With no host that time is 0, so the
    // full 300 remain.
    EXPECT_EQ(Platform::GetRemainHartCountTime(), 300);
    EXPECT_EQ(Platform::getRemainHartTime(), 0);
    EXPECT_EQ(Platform::getHarts(), 0);
    EXPECT_FALSE(Platform::isFullScreenSmallShowing());
    EXPECT_FALSE(Platform::isFullScreenSmallReady());
    EXPECT_FALSE(Platform::willShowFullScreenSamll());
    EXPECT_FALSE(Platform::getAdFree());
    EXPECT_FALSE(Platform::isLowAPILevel);
    EXPECT_FALSE(Platform::CheckAdsCanShow());
    EXPECT_FALSE(GlobalInf::onFetchCompletedFlag);
    // Init may have logged, so the log is emptied to show that a valid product id is turned down
    // without a word when there is no host.
    eng::Log::clear();
    EXPECT_FALSE(Platform::callBilling(3));
    EXPECT_TRUE(eng::Log::lines().empty());

    // Every void operation and every analytics event sends nothing and fails nowhere.
    exerciseEveryOperation();
    EXPECT_TRUE(eng::Log::lines().empty());
    EXPECT_EQ(engine->pendingMessages(), 0u);
    EXPECT_FALSE(engine->quitAsked());
}

TEST_F(PlatformTest, FailedHandshakeMeansNoHost) {
    host.answers["isKestuAndroidConnectSuccess"] = false;
    eng::HostBridge::install(&host);
    Platform::init();
    EXPECT_FALSE(Platform::hasHost());
    // The handshake itself was sent to the host. Clearing the record leaves only calls made after
    // the refusal, of which there must be none.
    host.calls.clear();
    EXPECT_EQ(Platform::readCash(), -1);
    exerciseEveryOperation();
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PlatformTest, DebugBuildNeverTalksToTheHost) {
    eng::EngineConfig cfg;
    cfg.debugBuild = true;
    // The flag belongs to the engine's configuration, so the engine is rebuilt before init reads
    // it. In a debug build not even the handshake goes out, unlike the refused case above.
    makeEngine(cfg);
    eng::HostBridge::install(&host);
    Platform::init();
    EXPECT_FALSE(Platform::hasHost());
    EXPECT_TRUE(eng::Log::contains("**************Platform Kestu Init:True"));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PlatformTest, InitReadsTheHostOnce) {
    host.answers["internalGetLeftTime"] = 4200.f;
    host.answers["internalGetCashAmounts"] = int32_t{1234};
    host.answers["internalGetGoldAmounts"] = int32_t{56};
    host.answers["internalGetRemainLimitedTime"] = int32_t{0};
    eng::HostBridge::install(&host);
    Platform::init();
    // A left time of 4200 gives a wait of 0.8, while 7000 further down gives 0.1, the same wait as
    // with no host.
    EXPECT_NEAR(Platform::lanuchWaitTime, 0.8f, 1e-5f);
    EXPECT_EQ(GlobalInf::cash, 1234);
    EXPECT_EQ(GlobalInf::gold, 56);
    EXPECT_FALSE(Platform::limitedTimeOfferFlag);
    EXPECT_EQ(host.count("clearNotification"), 1);
    EXPECT_EQ(host.count("checkAPILevel"), 1);
    // A second init must add no call at all, so the total is compared and not one method's count.
    const size_t calls = host.calls.size();
    Platform::init();
    EXPECT_EQ(host.calls.size(), calls);

    // Init does its work once, so a different left time is only seen after a reset. The host is
    // then installed again before init.
    Platform::resetForTest();
    host.answers["internalGetLeftTime"] = 7000.f;
    eng::HostBridge::install(&host);
    Platform::init();
    EXPECT_FLOAT_EQ(Platform::lanuchWaitTime, 0.1f);
}

TEST_F(PlatformTest, PurchasesCreditTheirProduct) {
    installHost();
    // The cash and gold fields are gains and not balances; the checks add them to the starting
    // 100.
    struct Case {
        const char* sku;
        int cash, gold;
        bool adFree;
    };
    // The rows take products from both wallets, with and without the ad-free extra, and then ids
    // that must credit nothing: one past the last product, one with a wrong capital and an empty
    // one.
    const std::vector<Case> cases = {
        {"product_1", 5000, 0, false},  {"product_2", 13000, 0, true},
        {"product_6", 350000, 0, true}, {"product_7", 0, 20, false},
        {"product_12", 0, 1400, true},  {"product_13", 0, 0, false},
        {"Product_1", 0, 0, false},     {"", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sku);
        // Both wallets start at 100, so a credit that lands in the wrong one shows up.
        GlobalInf::cash = GlobalInf::gold = 100;
        GlobalInf::totalCashEarned = GlobalInf::totalGoldEarned = 0;
        host.calls.clear();
        eng::Log::clear();
        Platform p;  // the callbacks do not need the component to be in a scene
        p.onPurcaseSuccess(c.sku);
        EXPECT_EQ(GlobalInf::cash, 100 + c.cash);
        EXPECT_EQ(GlobalInf::gold, 100 + c.gold);
        EXPECT_EQ(host.count("internalSetAdFreeTrue"), c.adFree ? 1 : 0);
        if (c.cash) {
            EXPECT_EQ(store->getInt("TotalCashEarned", 0), c.cash);
            // The save is the last call, after any ad-free call. It carries the new balance and
            // not the gain: product_1 sends 100 + 5000 = 5100.
            EXPECT_EQ(host.calls.back().first, "internalSaveCashAmounts");
            EXPECT_EQ(host.calls.back().second, std::vector<int32_t>{100 + c.cash});
        } else if (c.gold) {
            EXPECT_EQ(store->getInt("TotalGoldEarned", 0), c.gold);
            EXPECT_EQ(host.calls.back().second, std::vector<int32_t>{100 + c.gold});
        } else {
            // An unknown id is logged and leaves both wallets unsaved, so the host's copy is not
            // touched.
            EXPECT_TRUE(eng::Log::contains("onPurcaseSuccess, but goods id return error"));
            EXPECT_EQ(host.count("internalSaveCashAmounts") + host.count("internalSaveGoldAmounts"), 0);
        }
        // Totals add up in the store, so it is emptied to let the next row's total equal its own
        // gain.
        store->eraseAll();
    }
}

TEST_F(PlatformTest, OrderIdsAreCreditedThroughTheHostsLedger) {
    installHost();
    constexpr int kUnanswered = -100;  // the host has no ledger method
    // A message is a product id, optionally followed by '|' and an order id. With an order id, the
    // host's ledger decides whether the credit happens: 1 accepts it, 2 says the order was
    // credited before, and -1 says it could not be recorded.
    struct Case {
        const char* message;
        int answer;  // to internalCreditOrder
        int cash, gold;
        // The first number is the wallet, 0 for cash and 1 for gold; the second is the balance the
        // credit would make. For product_12 from 100 gold that is {1, 1500}.
        std::vector<int32_t> ledgerArgs;  // empty: the ledger is not asked
        // An accepted order already carries the balance to the host, so no separate save follows.
        // A save is expected only when the credit goes ahead without a ledger's acceptance.
        bool savesWallet;
        const char* log;
    };
    using V = std::vector<int32_t>;
    // In the third row the ledger is offered 5100 but answers 2, so the local wallet stays at 100.
    // In the fifth the host has no ledger, so the credit goes through with an ordinary save. An
    // empty order id after '|' counts as no order, and an unknown product is dropped before the
    // ledger is asked.
    const std::vector<Case> cases = {
        {"product_1|A1", 1, 5000, 0, V{0, 5100}, false, ""},
        {"product_12|B2", 1, 0, 1400, V{1, 1500}, false, ""},
        {"product_1|A1", 2, 0, 0, V{0, 5100}, false, "order A1 was credited already"},
        {"product_2|C3", -1, 0, 0, V{0, 13100}, false, "could not record order C3"},
        {"product_1|D4", kUnanswered, 5000, 0, V{0, 5100}, true, ""},
        {"product_7", 1, 0, 20, V{}, true, ""},
        {"product_1|", 1, 5000, 0, V{}, true, ""},
        {"product_99|E5", 1, 0, 0, V{}, false, "goods id return error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        GlobalInf::cash = GlobalInf::gold = 100;
        GlobalInf::totalCashEarned = GlobalInf::totalGoldEarned = 0;
        store->eraseAll();
        host.calls.clear();
        host.texts.clear();
        // An answer left from the previous row would hide the case of a host without the method,
        // so it is erased before a new one is set.
        host.answers.erase("internalCreditOrder");
        if (c.answer != kUnanswered) host.answers["internalCreditOrder"] = int32_t{c.answer};
        eng::Log::clear();
        Platform p;
        p.onPurcaseSuccess(c.message);
        EXPECT_EQ(GlobalInf::cash, 100 + c.cash);
        EXPECT_EQ(GlobalInf::gold, 100 + c.gold);
        // The earned totals move only together with the wallet: a repeated or unrecorded order
        // leaves them at 0.
        EXPECT_EQ(store->getInt("TotalCashEarned", 0), c.cash);
        EXPECT_EQ(store->getInt("TotalGoldEarned", 0), c.gold);
        // The order and the wallet it makes go to the host in one call.
        std::vector<V> ledgerCalls;
        for (auto& [m, args] : host.calls)
            if (m == "internalCreditOrder") ledgerCalls.push_back(args);
        if (c.ledgerArgs.empty()) {
            EXPECT_TRUE(ledgerCalls.empty());
        } else {
            // Comparing the whole list also proves that the ledger was asked exactly once.
            EXPECT_EQ(ledgerCalls, std::vector<V>{c.ledgerArgs});
            const std::string m = c.message;
            // The host receives only the part after the bar: "product_1|A1" sends "A1".
            EXPECT_EQ(host.texts, std::vector<std::string>{m.substr(m.find('|') + 1)});
        }
        EXPECT_EQ(host.count("internalSaveCashAmounts") + host.count("internalSaveGoldAmounts"),
                  c.savesWallet ? 1 : 0);
        // An empty string in the table means that the row expects no particular message.
        if (*c.log) {
            EXPECT_TRUE(eng::Log::contains(c.log));
        }
    }
}

TEST_F(PlatformTest, CreditsStopAtTheIntMaximum) {
    installHost();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* sku;
        int start, total, want, wantTotal;
        const char* log;
    };
    // The wallet and the earned total are capped separately. From kMax - 10, a gain of 5000 stops
    // at kMax while the total still counts the full 5000; the second row is the reverse. In the
    // last row kMax - 5000 + 5000 lands exactly on the maximum, which is not a cap, so nothing is
    // logged.
    const std::vector<Case> cases = {
        {"product_1", kMax - 10, 0, kMax, 5000, "cash capped"},
        {"product_1", 0, kMax - 1, 5000, kMax, "totalCashEarned capped"},
        {"product_12", kMax, kMax, kMax, kMax, "gold capped"},
        {"product_1", kMax - 5000, 0, kMax, 5000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sku) + " from " + std::to_string(c.start));
        const bool gold = std::string(c.sku) == "product_12";
        (gold ? GlobalInf::gold : GlobalInf::cash) = c.start;
        // The starting total is put in the store and not in GlobalInf, so the credit has to build
        // on the saved figure.
        store->setInt(gold ? "TotalGoldEarned" : "TotalCashEarned", c.total);
        eng::Log::clear();
        Platform p;
        p.onPurcaseSuccess(c.sku);
        EXPECT_EQ(gold ? GlobalInf::gold : GlobalInf::cash, c.want);
        EXPECT_EQ(store->getInt(gold ? "TotalGoldEarned" : "TotalCashEarned", 0), c.wantTotal);
        // The host is sent the capped balance, so both sides hold the same number.
        EXPECT_EQ(host.calls.back().second, std::vector<int32_t>{c.want});
        if (*c.log)
            EXPECT_TRUE(eng::Log::contains(c.log));
        else
            EXPECT_FALSE(eng::Log::contains("capped"));
    }
}

TEST_F(PlatformTest, SuccessBeforeInitIsHeldAndCreditedOnTheWalletRead) {
    Platform p;
    // One message has an order id and one has none, so both kinds must survive the wait until
    // init.
    p.onPurcaseSuccess("product_1|early");
    p.onPurcaseSuccess("product_7");
    // Nothing may be credited yet: the wallet read at init would overwrite it.
    EXPECT_EQ(GlobalInf::cash, 0);
    host.answers["internalGetCashAmounts"] = int32_t{700};
    host.answers["internalGetGoldAmounts"] = int32_t{3};
    host.answers["internalCreditOrder"] = int32_t{1};
    store->setInt("TotalCashEarned", 40);
    eng::HostBridge::install(&host);
    Platform::init();
    // The held gains are added after the host's balances are read: 700 + 5000 = 5700 cash and 3 +
    // 20 = 23 gold.
    EXPECT_EQ(GlobalInf::cash, 5700);
    EXPECT_EQ(GlobalInf::gold, 23);
    EXPECT_EQ(store->getInt("TotalCashEarned", 0), 5040);  // added to the saved total, not to a blank one
    // Only the first message had an order id, so the ledger receives one text even though two
    // purchases are credited.
    EXPECT_EQ(host.texts, std::vector<std::string>{"early"});
    Platform::init();  // held once, credited once
    EXPECT_EQ(GlobalInf::cash, 5700);
}

TEST_F(PlatformTest, UnknownProductReportsStyleTwo) {
    installHost();
    // The charge type picks which event is sent, here the one for hearts, even though the purchase
    // fails.
    GlobalInf::chargeShowType = CHARGESHOWTYPE::BUYHART;
    Platform p;
    p.onPurcaseSuccess("nothing");
    // Exactly one call means that the event went out and no wallet was saved.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].first, "flurryEvent_onChargeBuyHart");
    EXPECT_EQ(host.calls[0].second, std::vector<int32_t>{2});
}

TEST_F(PlatformTest, BillingAsksOnlyForKnownProducts) {
    installHost();
    // The valid ids run from 0 to 11, and both ends are tried. The bad ones include the nearest
    // neighbours, -1 and 12.
    EXPECT_TRUE(Platform::callBilling(0));
    EXPECT_TRUE(Platform::callBilling(11));
    EXPECT_EQ(host.count("callBilling"), 2);
    for (int bad : {-1, 12, 1000}) {
        eng::Log::clear();
        EXPECT_FALSE(Platform::callBilling(bad));
        EXPECT_TRUE(eng::Log::contains("callBilling error: wrong id"));
    }
    // The count is still 2, so a wrong id is stopped before it reaches the host.
    EXPECT_EQ(host.count("callBilling"), 2);
}

TEST_F(PlatformTest, HeartsAreAddedCappedAndSavedWhenChanged) {
    installHost();
    GlobalInf::gameLevel = 2;
    // With 4 hearts and 3 more from the host the sum would be 7, and the cap brings it to 5. The
    // previous count follows to the same value.
    GlobalInf::hartCount = GlobalInf::preHartCount = 4;
    host.answers["GetHarts"] = int32_t{3};
    Platform::CountHarts();
    EXPECT_EQ(GlobalInf::hartCount, 5);
    EXPECT_EQ(GlobalInf::preHartCount, 5);
    EXPECT_EQ(store->getInt("HartCount", 0), 5);
    EXPECT_EQ(host.count("CountHarts"), 1);

    // The store is emptied so that a HartCount key found afterwards could only come from the next
    // call. With no new hearts the count stays at 5 and nothing is written.
    store->eraseAll();
    host.answers["GetHarts"] = int32_t{0};
    Platform::CountHarts();
    EXPECT_FALSE(store->has("HartCount"));

    host.answers["GetRemainHartTime"] = int32_t{120};
    // The host's 120 is taken from the full 300, which leaves 180.
    EXPECT_EQ(Platform::GetRemainHartCountTime(), 180);

    // A host reporting a count at the int maximum still only fills up to the cap.
    host.answers["GetHarts"] = int32_t{INT32_MAX};
    Platform::CountHarts();
    EXPECT_EQ(GlobalInf::hartCount, 5);
}

TEST_F(PlatformTest, BannerPositionFollowsTheScreenWidth) {
    eng::EngineConfig cfg;
    cfg.screenW = 640;
    // The width is part of the engine's configuration, so the engine is replaced before the host
    // and Platform are set up on it.
    makeEngine(cfg);
    installHost();
    Platform::showFeatureView();
    // The second call must send a different position, which shows that the width is read at each
    // call and not remembered from init.
    engine->setScreen(1280, 720);
    Platform::showFeatureView();
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].second, std::vector<int32_t>{3});
    EXPECT_EQ(host.calls[1].second, std::vector<int32_t>{0});
}

TEST_F(PlatformTest, InterstitialsReportTheAdShow) {
    installHost();
    Platform::showFullScreenSmall();
    Platform::showFullScreenSmallExit();
    // Each of the two calls sends its show request first and then a report, so the second request
    // sits at index 2.
    ASSERT_EQ(host.calls.size(), 4u);
    EXPECT_EQ(host.calls[1].first, "flurryEvent_onAdsShow");
    EXPECT_EQ(host.calls[2].first, "internalShowFullScreenExitSmall");
    host.answers["internalIsFulScreenSmallReady"] = true;
    // A loaded advert still does not count as ready for a player who is ad-free. Only the ad-free
    // answer changes between the two checks.
    host.answers["internalGetAdFree"] = true;
    EXPECT_FALSE(Platform::isFullScreenSmallReady());
    host.answers["internalGetAdFree"] = false;
    EXPECT_TRUE(Platform::isFullScreenSmallReady());
}

TEST_F(PlatformTest, OfferClockAndTexts) {
    // No host is installed here, so the offer clock runs on local time alone.
    Platform::startTimeLimitedOffer();
    EXPECT_EQ(Platform::GetRemainTimeFull(), "48:00:00");
    EXPECT_TRUE(Platform::limitedTimeOfferFlag);

    struct Case {
        int left;
        const char* shortForm;
        const char* full;
    };
    // The short form has two fields and changes meaning at one hour. Below it they are minutes and
    // seconds, so 3599 reads "59:59"; from there on they are hours and minutes, so 3605 reads
    // "01:00" and its 5 seconds show only in the full form.
    const std::vector<Case> cases = {
        {3599, "59:59", "00:59:59"}, {3605, "01:00", "01:00:05"}, {36000, "10:00", "10:00:00"},
        {61, "01:01", "00:01:01"},   {9, "00:09", "00:00:09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // The three fields together describe a clock that starts now with c.left seconds on it.
        // The start moment must be set anew for each row, or time already passed would be taken
        // off.
        Platform::remainLimitedTime = c.left;
        Platform::remainLimitedStartTime = static_cast<float>(c.left);
        Platform::limitedStartTime = static_cast<float>(GameContext::realNow());
        EXPECT_EQ(Platform::GetRemainTime(), c.shortForm);
        EXPECT_EQ(Platform::GetRemainTimeFull(), c.full);
    }

    // The end: the first reading is 0 or below with the flag still set, then -1 and the flag clears.
    Platform::remainLimitedTime = 1;
    Platform::remainLimitedStartTime = 1.f;
    Platform::limitedStartTime = static_cast<float>(GameContext::realNow());
    engine->runFrames(90);  // 1.5 s
    // One second less the 1.5 that have passed is about -0.5, so this reading is not above zero.
    // The order of the checks matters, because a later reading clears the flag.
    const int first = Platform::getRemainLimitedTime();
    EXPECT_LE(first, 0);
    EXPECT_TRUE(Platform::limitedTimeOfferFlag);
    EXPECT_EQ(Platform::GetRemainTimeFull(), "00:00:00");  // never a negative count
    EXPECT_EQ(Platform::getRemainLimitedTime(), -1);
    EXPECT_FALSE(Platform::limitedTimeOfferFlag);
    EXPECT_EQ(Platform::GetRemainTime(), "00:00");

    Platform::startTimeLimitedOffer();
    // Completing an offer ends it at once, although nearly all of its 48 hours remain.
    Platform::completeCurrentTimeLimitedOffer();
    EXPECT_EQ(Platform::getRemainLimitedTime(), -1);
}

TEST_F(PlatformTest, ChargeEventsMapToTheirContext) {
    installHost();
    // The position in this list is the context number passed to OnChargeEvent, so the order is
    // part of the check: 4 gives BuyHart and 10 gives Level.
    const char* names[] = {"Direct",  "Equipment", "PackRegular", "PackLTO", "BuyHart", "Bullet",
                           "GameKit", "MenuKit",   "Slot",        "Cloth",   "Level"};
    for (int t = 0; t <= 10; ++t) {
        host.calls.clear();
        Platform::OnChargeEvent(t, 1);
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0].first, std::string("flurryEvent_onCharge") + names[t]);
        // The second argument passes through unchanged as the event's only argument.
        EXPECT_EQ(host.calls[0].second, std::vector<int32_t>{1});
    }
    host.calls.clear();
    // The numbers just outside 0 to 10 send nothing, not even a default event.
    Platform::OnChargeEvent(11, 1);
    Platform::OnChargeEvent(-1, 1);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PlatformTest, EventsCarryTheirArgumentsInOrder) {
    installHost();
    Platform::flurryEvent_onTaskStart(0, 0);
    // The two arguments differ, so a swap would be caught, which the pair of zeros above could not
    // show.
    Platform::flurryEvent_onEquipmentCarUpgrade(3, 2);
    Platform::flurryEvent_onMoreGameClick();
    Platform::flurryEvent_onTutorialState(13);
    // The size is asserted before the entries are read, because indexing past the end would crash
    // instead of failing.
    ASSERT_EQ(host.calls.size(), 4u);
    EXPECT_EQ(host.calls[0],
              (std::pair<std::string, std::vector<int32_t>>{"flurryEvent_onTaskStart", {0, 0}}));
    EXPECT_EQ(host.calls[1],
              (std::pair<std::string, std::vector<int32_t>>{"flurryEvent_onEquipmentCarUpgrade", {3, 2}}));
    EXPECT_EQ(host.calls[2],
              (std::pair<std::string, std::vector<int32_t>>{"flurryEvent_onMoreGameClick", {}}));
    EXPECT_EQ(host.calls[3],
              (std::pair<std::string, std::vector<int32_t>>{"flurryEvent_onTutorialState", {13}}));
}

TEST_F(PlatformTest, ComponentIsUniqueNamedAndPersistent) {
    eng::World& w = engine->world();
    eng::Node* a = w.create("Bridge");
    Platform* first = a->add<Platform>();
    EXPECT_EQ(Platform::instance.get(), first);
    // The component renames its node. Host callbacks are addressed to the name "Platform", as
    // CallbacksArriveByMessage shows, so they find it whatever the scene called the node.
    EXPECT_EQ(a->name(), "Platform");
    eng::Node* b = w.create("Other");
    b->add<Platform>();
    // The extra copy's node is gone after a frame, so the lookup for it comes only afterwards.
    engine->runFrame(1.0 / 60);
    EXPECT_EQ(Platform::instance.get(), first);
    EXPECT_EQ(w.findNode("Other"), nullptr);  // the second copy is gone
    // Clearing the scene destroys ordinary nodes; this one has to stay, with the static instance
    // still pointing at it.
    w.clearScene();
    EXPECT_EQ(Platform::instance.get(), first);  // survives a scene change
}

TEST_F(PlatformTest, CallbacksArriveByMessage) {
    eng::Node* n = engine->world().create("Platform");
    n->add<Platform>();
    int menuDialogs = 0;
    int videoButtons = 0;
    // A call with true adds 10 and one with false adds 1, so a single sum shows both how often the
    // hook ran and with what. The 10 expected below is one call for the cash video.
    FoundationHooks::openMenuVideoDialog = [&](bool cash) { menuDialogs += cash ? 10 : 1; };
    FoundationHooks::refreshVideoButton = [&](bool) { ++videoButtons; };
    GlobalInf::cashVideoFlag = true;
    // A message names a node, a method and a text. It waits in the queue, so the effects are
    // checked after a frame has run.
    engine->postMessage("Platform", "onKestuAdsFetchCompleted", "");
    engine->postMessage("Platform", "onKestuAdsVideoCompleted", "");
    engine->runFrame(1.0 / 60);
    EXPECT_TRUE(GlobalInf::onFetchCompletedFlag);
    EXPECT_TRUE(GlobalInf::onPlayCompletedFlag);
    EXPECT_EQ(videoButtons, 1);
    EXPECT_EQ(menuDialogs, 10);

    // With neither scene's dialog host up, the video completion only sets the flag.
    FoundationHooks::clear();
    // The flag is still set from the first completion and would make the check below pass by
    // itself.
    GlobalInf::onPlayCompletedFlag = false;
    engine->postMessage("Platform", "onKestuAdsVideoCompleted", "");
    engine->runFrame(1.0 / 60);
    EXPECT_TRUE(GlobalInf::onPlayCompletedFlag);

    // The quit dialog is laid out again only while it is the menu's page.
    int resets = 0;
    FoundationHooks::resetExitDialog = [&](bool ad) { resets += ad ? 10 : 1; };
    // With another page open the closed advert must not touch the dialog. Only the second message,
    // sent with EXITPAGE, may count.
    FoundationHooks::menuPageState = [] { return MENUUISTATE::MAINPAGE; };
    engine->postMessage("Platform", "onFullScreenSmallClosed", "");
    engine->runFrame(1.0 / 60);
    FoundationHooks::menuPageState = [] { return MENUUISTATE::EXITPAGE; };
    engine->postMessage("Platform", "onFullScreenSmallClosed", "");
    engine->runFrame(1.0 / 60);
    // The result of 1 means one reset, made with false.
    EXPECT_EQ(resets, 1);
}

TEST_F(PlatformTest, AndroidCreateRevivesALostHostOnlyAfterTheLaunchWait) {
    host.answers["isKestuAndroidConnectSuccess"] = false;  // the handshake fails: the host is lost
    host.answers["internalGetCashAmounts"] = int32_t{321};
    eng::HostBridge::install(&host);
    Platform::init();
    ASSERT_FALSE(Platform::hasHost());
    EXPECT_EQ(Platform::readCash(), -1);
    Platform p;
    host.calls.clear();
    // Before the launch wait is over the callback is ignored completely: it sends nothing and the
    // host stays lost.
    p.onAndroidCreate("");
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(Platform::hasHost());
    Platform::hasWaitFakeLoadingOver = true;
    p.onAndroidCreate("");
    // The scripted handshake answer is still false, so the revival does not depend on it. The same
    // callback now takes effect only because the wait flag was set.
    EXPECT_TRUE(Platform::hasHost());
    EXPECT_EQ(host.count("creatBilling"), 1);
    EXPECT_EQ(host.count("internalHideFakeLoading"), 1);
    EXPECT_EQ(Platform::readCash(), 321);  // the bridge talks to the host again
}

TEST_F(PlatformTest, AndroidCreateChangesNothingWithoutTheRuntimeClass) {
    makeEngine({.debugBuild = true});
    eng::HostBridge::install(&host);
    Platform::init();
    // The wait is marked as over so that it cannot be the reason why nothing happens; what remains
    // is the debug build.
    Platform::hasWaitFakeLoadingOver = true;
    Platform p;
    host.calls.clear();
    p.onAndroidCreate("");
    EXPECT_FALSE(Platform::hasHost());
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PlatformTest, VideoRewardOpensInTheMenuFirstThenInTheCity) {
    struct Case {
        bool menu, city;
        const char* opened;
    };
    // If both scenes have a hook the menu's wins and the city's stays silent. With neither, the
    // video still counts as played but no dialog opens.
    const std::vector<Case> cases = {
        {true, true, "menu"}, {true, false, "menu"}, {false, true, "city"}, {false, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("menu ") + (c.menu ? "up" : "down") + ", city " + (c.city ? "up" : "down"));
        // The old hooks refer to the previous row's string, which no longer exists, so they are
        // dropped before new ones are set.
        FoundationHooks::clear();
        // Each hook appends to the string, so two dialogs opening would read "menucity". A
        // question mark in it means that a hook ran with the wrong argument.
        std::string opened;
        if (c.menu)
            FoundationHooks::openMenuVideoDialog = [&](bool cash) { opened += cash ? "menu" : "menu?"; };
        if (c.city)
            FoundationHooks::openCityVideoDialog = [&](VIDEOTYPE t) {
                opened += t == VIDEOTYPE::TOOLKIT ? "city" : "city?";
            };
        // The menu's dialog is given the cash flag and the city's the video type, so both are set
        // for every row.
        GlobalInf::cashVideoFlag = true;
        GlobalInf::videoType = VIDEOTYPE::TOOLKIT;
        GlobalInf::onPlayCompletedFlag = false;
        Platform p;
        p.onKestuAdsVideoCompleted("");
        EXPECT_TRUE(GlobalInf::onPlayCompletedFlag);
        EXPECT_EQ(opened, c.opened);
    }
}

}  // namespace
}  // namespace city::test

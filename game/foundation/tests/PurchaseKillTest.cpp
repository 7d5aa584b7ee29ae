// Purchases survive SIGKILL: a program crediting purchases through the bridge, the desktop host and the real
// stores, with every callback delivered twice, is killed at random moments; after each restart every purchase
// the host approved is in the wallet exactly once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/store/KvStore.h"
#include "game/foundation/DesktopHost.h"
#include "game/foundation/Platform.h"

namespace city::test {
namespace {

namespace fs = std::filesystem;

// Starts the probe with its standard output on a pipe; returns the pid and the read end.
pid_t spawnProbe(const std::vector<std::string>& args, int& out) {
    int p[2];
    if (::pipe(p) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(p[1], STDOUT_FILENO);
        ::close(p[0]);
        ::close(p[1]);
        std::vector<char*> argv{const_cast<char*>(PURCHASE_PROBE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(PURCHASE_PROBE, argv.data());
        ::_exit(127);
    }
    ::close(p[1]);
    out = p[0];
    return pid;
}

std::string readAll(int fd) {
    std::string s;
    char buf[256];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
    return s;
}

struct Ledger {
    int orders = 0, uncredited = 0;
    int64_t cash = 0, gold = 0;  // what the approved orders are worth
};

// Reads the orders the host approved from its own file.
Ledger approved(eng::KvStore& host) {
    Ledger l;
    l.orders = host.getInt("orderCount", 0);
    for (int n = 1; n <= l.orders; ++n) {
        const int product = host.getInt("order." + std::to_string(n), -1);
        if (product < 0 || product >= Platform::GOODS_COUNT) {
            ADD_FAILURE() << "order " << n << " names no product";
            continue;
        }
        l.uncredited += !host.has("credited.desktop-" + std::to_string(n));
        (product >= 6 ? l.gold : l.cash) += Platform::COINS_ADD[static_cast<size_t>(product)];
    }
    return l;
}

bool isOneProduct(int64_t amount, bool gold) {
    for (int i = gold ? 6 : 0; i < (gold ? 12 : 6); ++i)
        if (amount == Platform::COINS_ADD[static_cast<size_t>(i)]) return true;
    return false;
}

TEST(PurchaseKill, EveryApprovedPurchaseIsCreditedOnceAcrossTwentyKills) {
    const fs::path dir = fs::temp_directory_path() / ("purchase_kill_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::mt19937 rng(20261227);
    int64_t cashLag = 0, goldLag = 0;
    int killedMidRun = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int out = -1;
        const pid_t buyer = spawnProbe({dir.string(), "buy", std::to_string(round)}, out);
        ASSERT_GT(buyer, 0);
        char c = 0;
        const bool ready = ::read(out, &c, 1) == 1;
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
        ::kill(buyer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(buyer, &status, 0), buyer);
        ::close(out);
        ASSERT_TRUE(ready) << "the buyer stopped before its first purchase";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the buyer ended on its own";

        {
            auto host = eng::openSqliteKv((dir / "host.db").string());
            ASSERT_TRUE(host);
            killedMidRun += approved(*host).uncredited > 0;
        }
        const pid_t settler = spawnProbe({dir.string(), "settle"}, out);
        ASSERT_GT(settler, 0);
        const std::string said = readAll(out);
        ::close(out);
        ASSERT_EQ(::waitpid(settler, &status, 0), settler);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;

        auto host = eng::openSqliteKv((dir / "host.db").string());
        auto save = eng::openSqliteKv((dir / "save.db").string());
        ASSERT_TRUE(host && save);
        const Ledger l = approved(*host);
        EXPECT_EQ(l.uncredited, 0);
        EXPECT_EQ(host->getInt("cash", -1), DesktopHost::kFirstRunCash + l.cash);
        EXPECT_EQ(host->getInt("gold", -1), DesktopHost::kFirstRunGold + l.gold);
        // The earned totals follow each credit in the game's own save, so the one purchase in flight at a
        // kill may be missing from them, never counted twice.
        const int64_t newCashLag = l.cash - save->getInt("TotalCashEarned", 0);
        const int64_t newGoldLag = l.gold - save->getInt("TotalGoldEarned", 0);
        const int64_t dc = newCashLag - cashLag, dg = newGoldLag - goldLag;
        EXPECT_TRUE((dc == 0 && dg == 0) || (dc == 0 && isOneProduct(dg, true)) ||
                    (dg == 0 && isOneProduct(dc, false)))
            << "cash total behind by " << dc << " more, gold total by " << dg;
        cashLag = newCashLag;
        goldLag = newGoldLag;
        if (HasFailure()) break;
    }
    auto host = eng::openSqliteKv((dir / "host.db").string());
    ASSERT_TRUE(host);
    EXPECT_GT(host->getInt("orderCount", 0), 20) << "too few purchases to show anything";
    RecordProperty("killsWithAnOrderInFlight", killedMidRun);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace city::test

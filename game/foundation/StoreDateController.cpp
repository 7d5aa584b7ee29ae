/*
 * Moves the player's progress between the key-value store and the GlobalInf fields. Reads look up
 * the key's entry in one table, which gives the default and the range, and hold a damaged value to
 * it without writing the correction back, apart from a few loaders that save one. Writes go out
 * unchecked. InitDate fills GlobalInf once and has to run before the item loaders, which use the
 * game level and collection flags it loads. SetCountData later writes the running counters back,
 * while the daily counters are loaded or zeroed by ResumeDailyTask and ResetDailyTask.
 */
#include "game/foundation/StoreDateController.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Rnd.h"
#include "engine/store/KvStore.h"
#include "game/foundation/FoundationHooks.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"

namespace city {
namespace {

using S = StoreDateController;
using R = S::OutOfRange;
using F = S::KeyForm;

// A double holds every 32-bit int exactly, so int and float keys can share one type for their
// bounds and the range comparison stays exact up to 2147483647.
constexpr double kIntMax = INT32_MAX;
// Infinity is above this limit and NaN fails any comparison, so a distance damaged into either of
// them reads as its default rather than spreading through later sums.
constexpr double kNoLimit = FLT_MAX;

// Every saved key, as the key list gives them. Counts never go below 0; a level, a heart count, a volume and
// the guided step are clamped to what the game can reach; an index, a mode or a list piece outside its range
// means nothing and reads as the default.
constexpr S::SavedKey kKeys[] = {
    {"handgunIndex", 'i', -1, {}, -1, kIntMax, R::Default},
    {"machinegunIndex", 'i', -1, {}, -1, kIntMax, R::Default},
    {"playerCarIndex", 'i', -1, {}, -1, kIntMax, R::Default},
    {"preCarIndex", 'i', 0, {}, 0, kIntMax, R::Default},
    {"HealthKit", 'i', 0, {}, 0, kIntMax, R::Default},
    {"ToolKit", 'i', 0, {}, 0, kIntMax, R::Default},
    {"GameLevel", 'i', 0, {}, 0, S::kMaxGameLevel, R::Clamp},
    {"DrivingDistance", 'f', 0, {}, 0, kNoLimit, R::Default},
    {"PoliceKillNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"TotalCashEarned", 'i', 0, {}, 0, kIntMax, R::Default},
    {"TotalCashSpent", 'i', 0, {}, 0, kIntMax, R::Default},
    {"TotalGoldEarned", 'i', 0, {}, 0, kIntMax, R::Default},
    {"TotalKill", 'i', 0, {}, 0, kIntMax, R::Default},
    {"TotalTimeSpent", 'i', 0, {}, 0, kIntMax, R::Default},
    {"TotalKillCityzens", 'i', 0, {}, 0, kIntMax, R::Default},
    {"TotalKillGangsetrs", 'i', 0, {}, 0, kIntMax, R::Default},
    {"PunchKillNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"HandGunKillNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"MachineGunKillNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"CarKillNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"CompleteTaskNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"CompleteDifTaskNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"ThreeStarTaskNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"HartCount", 'i', 3, {}, 0, S::kMaxHartCount, R::Clamp},
    {"SoundVolume", 'f', 1, {}, 0, 1, R::Clamp},
    {"MusicVolume", 'f', 1, {}, 0, 1, R::Clamp},  // 0 on a small phone
    {"NewUser", 'i', 0, {}, 0, 0, R::Any},
    {"GameState", 'i', 0, {}, 0, S::kMaxGameState, R::Clamp},
    {"controlType", 'i', 0, {}, 0, 0, R::Any},
    {"NotificationFlag", 'i', 0, {}, 0, 0, R::Any},
    {"LastInfoMode", 'i', 5, {}, 0, static_cast<int>(GAMEMODE::COUNT) - 1, R::Default},
    {"LastInfoIndex", 'i', 0, {}, 0, kIntMax, R::Default},
    {"ClothIndex", 'i', 0, {}, 0, 4, R::Default},
    {"PlayerHealthVal", 'i', 100, {}, 0, 0, R::Any},  // a negative health reads 1
    {"GoldVideoCount", 'i', 0, {}, 0, kIntMax, R::Default},
    {"collectHandGunDoneFlag", 'i', 0, {}, 0, 0, R::Any},
    {"collectMachineGunDoneFlag", 'i', 0, {}, 0, 0, R::Any},
    {"collectCarDoneFlag", 'i', 0, {}, 0, 0, R::Any},
    {"CollectingHandGunData", 's', 0, "", 0, 1, R::Default},
    {"CollectingMachineGunData", 's', 0, "", 0, 1, R::Default},
    {"CollectingCarData", 's', 0, "", 0, 1, R::Default},
    {"CollectingTipsFlag", 'i', 0, {}, 0, 0, R::Any},
    {"healthTutorialFlag", 'i', 0, {}, 0, 0, R::Any},
    {"toolKitTutorialFlag", 'i', 0, {}, 0, 0, R::Any},
    {"firstOpenGameFlag", 'i', 0, {}, 0, 0, R::Any},
    {"UpgradeTutorialFlag", 'i', 0, {}, 0, 0, R::Any},
    {"AdsHandGunBullet", 'i', 0, {}, 0, 0, R::Any},
    {"AdsMachineGunBullet", 'i', 0, {}, 0, 0, R::Any},
    {"AdsHealthKit", 'i', 0, {}, 0, 0, R::Any},
    {"AdsToolKit", 'i', 0, {}, 0, 0, R::Any},
    {"handGunNum_", 'i', 0, {}, 0, kIntMax, R::Default, F::Indexed},
    {"machineGunNum_", 'i', 0, {}, 0, kIntMax, R::Default, F::Indexed},
    {"carNum_", 'i', 0, {}, 0, kIntMax, R::Default, F::Indexed},
    // Levels above the item's level lists are clamped by the item loaders, which know the lists.
    {"handGunLevel_", 'i', 0, {}, 0, kIntMax, R::Default, F::Indexed},
    {"machineGunLevel_", 'i', 0, {}, 0, kIntMax, R::Default, F::Indexed},
    {"carLevel_", 'i', 0, {}, 0, kIntMax, R::Default, F::Indexed},
    {"handGunBulletNum_", 'i', S::kGunBulletDefault, {}, 0, kIntMax, R::Default, F::Indexed},
    {"machineGunBulletNum_", 'i', S::kGunBulletDefault, {}, 0, kIntMax, R::Default, F::Indexed},
    {"carHealthNum_", 'i', S::kCarHealthDefault, {}, 0, 0, R::Any, F::Indexed},  // 0 or less reads 10
    {"<mode>_<level>_<index>", 'i', 0, {}, 0, 0, R::Any, F::MissionScore},
    {"DailyDriveDis", 'f', 0, {}, 0, kNoLimit, R::Default},
    {"DailyCompleteTaskNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"DailyKillNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"DailyKillGangstarNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"DailyKillPoliceNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"DailyTimeSpent", 'i', 0, {}, 0, kIntMax, R::Default},
    {"DailyKnockDownLightNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"DailyUpgradeNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"DailyDieNum", 'i', 0, {}, 0, kIntMax, R::Default},
    {"DailyTaskIndex", 's', 0, S::kDailyTaskIndexDefault, 0, 8, R::Default},
    {"DailyTaskCompleteNum", 's', 0, S::kDailyTaskCompleteDefault, 0, 1, R::Default},
    {"ClothBuyFlag", 's', 0, S::kClothBuyFlagDefault, 0, 1, R::Default},
    {"DriveDisInCar", 'f', 0, {}, 0, 0, R::Any},
    {"DriveDisInSportsCar", 'f', 0, {}, 0, 0, R::Any},
    {"DriveDisInSUV", 'f', 0, {}, 0, 0, R::Any},
    {"DriveDisInPoliceCar", 'f', 0, {}, 0, 0, R::Any},
    {"DriveDisInTaxi", 'f', 0, {}, 0, 0, R::Any},
    {"RobCarTutorial", 'i', 0, {}, 0, 0, R::Any},
    {"achievementLevel", 's', 0, S::kAchievementLevelDefault, 0, 3, R::Default},
    {"dailyBounseDay", 'i', 0, {}, 0, 0, R::Any},
    {"ClickDailyBonuseFlag", 'i', 0, {}, 0, 0, R::Any},
    {"LastAutoClickDay", 'i', 0, {}, 0, 0, R::Any},
    {"ClickMoreGames", 'i', 0, {}, 0, 0, R::Any},
};

// Keys already warned about in this process: a damaged value is reported once, not at every read.
std::set<std::string, std::less<>>& warned() {
    // A function-local static is built at its first use, so a read made during static
    // initialisation elsewhere still finds a constructed set.
    static std::set<std::string, std::less<>> keys;
    return keys;
}
// emplace reports true only for the first insertion of a key. The key alone decides, not the text:
// a list with two damaged pieces is reported for the first one and stays silent about the second.
void warnOnce(std::string_view key, const std::string& text) {
    if (warned().emplace(key).second) eng::Log::warn(text);
}

// Formats a number for the warnings. to_chars writes the shortest text that reads back to the same
// double and ignores the locale. The longest such text is well under 32 characters, so the
// question mark is a mere fallback.
std::string num(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// Splits from the right, so a mode name may contain underscores itself. A key such as
// "<mode>_2_13" gives index 13, level 2 and the rest as mode, which must then match a name of the
// enumeration.
bool isMissionScore(std::string_view key) {
    // "<mode>_<level>_<index>": a mode name, then two decimal numbers.
    const size_t b = key.rfind('_');
    if (b == std::string_view::npos || b + 1 == key.size()) return false;
    // With the underscore at position 0, b - 1 wraps to npos and the search covers the whole key.
    // For "_5" it finds position 0 again, and the a == 0 test below rejects the key.
    const size_t a = key.rfind('_', b - 1);
    if (a == std::string_view::npos || a == 0 || a + 1 == b) return false;
    // Accepts plain digits only, so a signed number such as "-1" does not make a score key.
    auto digits = [](std::string_view t) {
        return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(key.substr(a + 1, b - a - 1)) || !digits(key.substr(b + 1))) return false;
    const std::string_view mode = key.substr(0, a);
    // COUNT is the size marker of the enumeration, not a mode, so a key that starts with its name
    // is refused.
    for (const auto& [v, name] : eng::EnumTraits<GAMEMODE>::names())
        if (v != GAMEMODE::COUNT && mode == name) return true;
    return false;
}

// Single access point to the store. It may return null, and the six helpers below turn that into
// the default on reads and into nothing on writes, so the game runs without a store but keeps no
// progress.
eng::KvStore* kv() {
    eng::KvStore* s = GameContext::store();
    if (!s)
        eng::Log::once("store-absent",
                       "saved progress: no key-value store; defaults are read, nothing is saved");
    return s;
}
int getI(std::string_view key, int def) {
    eng::KvStore* s = kv();
    return s ? s->getInt(key, def) : def;
}
float getF(std::string_view key, float def) {
    eng::KvStore* s = kv();
    return s ? s->getFloat(key, def) : def;
}
std::string getS(std::string_view key, std::string_view def) {
    eng::KvStore* s = kv();
    return s ? s->getString(key, def) : std::string(def);
}
void setI(std::string_view key, int v) {
    if (eng::KvStore* s = kv()) s->setInt(key, v);
}
void setF(std::string_view key, float v) {
    if (eng::KvStore* s = kv()) s->setFloat(key, v);
}
void setS(std::string_view key, std::string_view v) {
    if (eng::KvStore* s = kv()) s->setString(key, v);
}

// The int under key, held to its entry's range; nothing is written back.
int readI(std::string_view key, const S::SavedKey* k, int def) {
    // A key that is absent from the store comes back as def and then passes the same range check
    // as a saved value.
    const int v = getI(key, def);
    // Keys without an entry, and entries marked Any, go through untouched. Otherwise both bounds
    // belong to the range: ClothIndex, with 0 to 4, accepts 4, while a saved 9 is out and reads as
    // the default 0.
    if (!k || k->range == R::Any || (v >= k->lo && v <= k->hi)) return v;
    // The bounds of an int entry must fit an int, or this conversion would be undefined; kIntMax
    // is the largest one to use there.
    const int lo = static_cast<int>(k->lo), hi = static_cast<int>(k->hi);
    // Clamp keeps the nearest reachable value, Default drops the value. A HartCount of -2
    // therefore reads 0, the lower bound, and not its default of 3. The default used here is the
    // caller's def, which may differ from the one in the entry.
    const int out = k->range == R::Clamp ? std::clamp(v, lo, hi) : def;
    warnOnce(key, "saved value \"" + std::string(key) + "\" is " + std::to_string(v) + ", outside " +
                      std::to_string(lo) + ".." + std::to_string(hi) + "; reading " + std::to_string(out));
    return out;
}
// Takes the default from the key's entry, so the typed getters below need nothing but a name. A
// misspelt key finds no entry and silently reads 0, with no range.
int readI(std::string_view key) {
    const S::SavedKey* k = S::FindSavedKey(key);
    return readI(key, k, k ? static_cast<int>(k->def) : 0);
}
float readF(std::string_view key, float def) {
    const S::SavedKey* k = S::FindSavedKey(key);
    const float v = getF(key, def);
    if (!k || k->range == R::Any || (v >= k->lo && v <= k->hi)) return v;
    // NaN has no nearest bound and std::clamp would hand it back, so it takes the default even for
    // a Clamp key. A SoundVolume of 1.7 reads 1 by clamping, and a NaN reads 1 as the default.
    const float out = k->range == R::Clamp && !std::isnan(v)
                          ? std::clamp(v, static_cast<float>(k->lo), static_cast<float>(k->hi))
                          : def;
    warnOnce(key, "saved value \"" + std::string(key) + "\" is " + num(v) + ", outside " + num(k->lo) + ".." +
                      num(k->hi) + "; reading " + num(out));
    return out;
}
float readF(std::string_view key) {
    const S::SavedKey* k = S::FindSavedKey(key);
    return readF(key, k ? static_cast<float>(k->def) : 0.f);
}
// A list key with its entry's default and piece range.
std::vector<int> readList(std::string_view key, size_t n) {
    // The entry supplies both the text for a key not yet saved and the bounds for each piece. The
    // default text goes through the same parser as saved text, so a default has to be written in
    // the list format too.
    const S::SavedKey* k = S::FindSavedKey(key);
    const std::string text = getS(key, k ? k->text : std::string_view{});
    if (!k || k->range == R::Any) return S::ParseIntList(text, n, key);
    return S::ParseIntList(text, n, key, static_cast<int>(k->lo), static_cast<int>(k->hi));
}
// Builds the key of one item: "handGunNum_" and 3 give "handGunNum_3". A negative index gives
// "handGunNum_-1", which matches no entry, so it would be read with default 0 and no range.
std::string idx(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// A saved level indexes the authored level lists; a damaged or outdated level must not read past them.
template <class T>
void takeLevel(T& out, const std::vector<T>& list, int level, const char* what) {
    // With nothing to choose from, out keeps the value it came with. This is logged once per list
    // name, not once per item.
    if (list.empty()) {
        eng::Log::once(std::string("level-list-empty:") + what,
                       std::string("store item: empty level list ") + what);
        return;
    }
    int last = static_cast<int>(list.size()) - 1;
    // The level is normally within the lists already, because clampLevel held it to the shortest
    // one. That step is skipped when one of an item's lists is empty, and then this clamp keeps
    // the others in bounds: level 7 with three entries uses index 2.
    int l = level;
    if (l < 0 || l > last) {
        eng::Log::debug("store item: saved level " + std::to_string(level) + " outside " + what + ", using " +
                        std::to_string(std::clamp(level, 0, last)));
        l = std::clamp(level, 0, last);
    }
    out = list[static_cast<size_t>(l)];
}

// A saved item level beyond the item's level lists reads as the top level the lists hold.
int clampLevel(const std::string& key, std::initializer_list<size_t> listSizes) {
    // Holds the level to the shortest list, so that all the stats of an item come from the same
    // level. With list sizes 5, 5, 4, 5 and 5 and a saved level of 6, the shortest is 4, the top
    // level is 3, and 3 is returned with a warning.
    const int level = readI(key);
    size_t shortest = SIZE_MAX;
    for (size_t n : listSizes) shortest = std::min(shortest, n);
    // An empty list gives no top level, and neither does an empty set of sizes, which leaves
    // shortest at SIZE_MAX. Without this test, shortest - 1 would wrap for 0. The saved level is
    // returned and takeLevel handles each list.
    if (shortest == 0 || shortest == SIZE_MAX) return level;
    // Limited before the cast, so a size beyond the int range cannot turn into a negative level.
    const int top = static_cast<int>(std::min<size_t>(shortest - 1, INT32_MAX));
    if (level <= top) return level;
    warnOnce(key, "saved value \"" + key + "\" is " + std::to_string(level) + ", above the item's " +
                      std::to_string(top + 1) + " levels; reading " + std::to_string(top));
    return top;
}

// Fills the saved and derived parts of one gun, for hand guns and machine guns alike; the key
// prefixes and collectionDone make the difference. The level lists, maxBulletNum and unlockByLevel
// must be set in info beforehand, and GlobalInf::gameLevel must be loaded.
void loadGun(ItemGunInfo& info, int index, const char* levelKey, const char* numKey, const char* bulletKey,
             bool collectionDone) {
    // The level comes first because the five stats below are looked up with it. They are not saved
    // themselves, so a change to the authored lists reaches existing players at the next load.
    info.gunInfo.level =
        clampLevel(idx(levelKey, index), {info.accuracyLevelList.size(), info.damageLevelList.size(),
                                          info.bulletNumLevelList.size(), info.shotIntervalLevelList.size(),
                                          info.reloadLevelList.size()});
    info.gunNum = readI(idx(numKey, index));
    const int l = info.gunInfo.level;
    takeLevel(info.gunInfo.accuracy, info.accuracyLevelList, l, "accuracyLevelList");
    takeLevel(info.gunInfo.damage, info.damageLevelList, l, "damageLevelList");
    takeLevel(info.gunInfo.bulletNum, info.bulletNumLevelList, l, "bulletNumLevelList");
    takeLevel(info.gunInfo.shotInterval, info.shotIntervalLevelList, l, "shotIntervalLevelList");
    takeLevel(info.gunInfo.reloadTime, info.reloadLevelList, l, "reloadLevelList");
    info.gunInfo.restBulletNum = readI(idx(bulletKey, index));
    // The reserve is held to the gun's cap and the result saved: with a cap of 120 and 500 stored,
    // 120 is used and written back. A maxBulletNum still at its initial 0 would therefore
    // overwrite the saved reserve with 0.
    if (info.gunInfo.restBulletNum >= info.gunInfo.maxBulletNum) {
        info.gunInfo.restBulletNum = info.gunInfo.maxBulletNum;
        setI(idx(bulletKey, index), info.gunInfo.restBulletNum);
    }
    // Ownership has no key of its own: owning a gun means a count above 0.
    info.buyFlag = info.gunNum > 0;
    // Three ways to unlock, tried in order. Reaching the required game level is enough; otherwise
    // an item marked 99 follows its collection, and the rest are open only if already owned. A gun
    // needing level 6 at game level 4 is thus unlocked with a count of 1 and locked with 0.
    if (GlobalInf::gameLevel >= info.unlockByLevel)
        info.unlockFlag = true;
    else if (info.unlockByLevel == 99)
        info.unlockFlag = collectionDone;
    else
        info.unlockFlag = info.gunNum > 0;
}

}  // namespace

// --- the key table ------------------------------------------------------------------------------------

std::span<const StoreDateController::SavedKey> StoreDateController::SavedKeys() {
    // The span points at the static table, so it stays valid for the whole run and costs no copy.
    return kKeys;
}

// Goes through the table in order and returns the first entry that fits, or null. The pointer
// leads into the static table, so callers may keep it and must not free it. Null is a normal
// answer that the readers treat as a key without range.
const StoreDateController::SavedKey* StoreDateController::FindSavedKey(std::string_view key) {
    for (const SavedKey& k : kKeys) {
        switch (k.form) {
            case KeyForm::Exact:
                if (key == k.key) return &k;
                break;
            case KeyForm::Indexed:
                // The size test demands at least one digit after the prefix: "carNum_12" matches,
                // while the bare "carNum_" and "carNum_x" do not. Without it, all_of over an empty
                // tail would be true.
                if (key.size() > k.key.size() && key.starts_with(k.key) &&
                    std::all_of(key.begin() + static_cast<std::ptrdiff_t>(k.key.size()), key.end(),
                                [](char c) { return c >= '0' && c <= '9'; }))
                    return &k;
                break;
            case KeyForm::MissionScore:
                // The key text of this entry is only a label for the pattern and is not compared;
                // the form of the key decides.
                if (isMissionScore(key)) return &k;
                break;
        }
    }
    return nullptr;
}

// Reads any key by name with the entry's default and range, as the typed getters do, so both give
// the same number for the same saved value.
int StoreDateController::GetSavedInt(std::string_view key) {
    return readI(key);
}

// Returns the saved text as it stands, falling back to the entry's default text. List pieces are
// not checked here; that happens when the text goes through ParseIntList.
std::string StoreDateController::GetSavedString(std::string_view key) {
    const SavedKey* k = FindSavedKey(key);
    return getS(key, k ? k->text : std::string_view{});
}

// Lets InitDate load again and lets damaged keys be reported again. The store and the GlobalInf
// fields keep their values.
void StoreDateController::resetForTest() {
    initFlag = false;
    warned().clear();
}

// --- list format -------------------------------------------------------------------------------------------

std::vector<int> StoreDateController::ParseIntList(std::string_view text, size_t n, std::string_view key,
                                                   int lo, int hi) {
    // The result has n entries whatever the text holds: absent, damaged and out-of-range pieces
    // stay 0, and pieces beyond n are ignored. With n = 4 and a range of 0 to 8, "3|x|12|" gives
    // 3, 0, 0, 0, where x is damaged, 12 is out of range and the fourth piece is absent.
    std::vector<int> out(n, 0);
    size_t i = 0, pos = 0;
    // pos may equal the text size after a final bar or for an empty text. substr accepts that
    // position and yields the empty piece that ends the loop.
    while (i < n && pos <= text.size()) {
        size_t bar = text.find('|', pos);
        std::string_view piece =
            text.substr(pos, bar == std::string_view::npos ? std::string_view::npos : bar - pos);
        // The empty piece after the last bar is the end of the list, not a damaged value.
        if (bar == std::string_view::npos && piece.empty()) break;
        int v = 0;
        auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        // The whole piece has to be consumed, so "5a" counts as damaged instead of reading 5.
        // from_chars also refuses leading blanks and a plus sign, and reports a number too large
        // for an int as an error.
        const bool number = ec == std::errc() && p == piece.data() + piece.size() && !piece.empty();
        if (number && v >= lo && v <= hi) {
            out[i] = v;
        } else if (!key.empty()) {
            // An empty key means that the caller wants no warnings; the piece still reads 0.
            warnOnce(key, "saved list \"" + std::string(key) + "\": piece " + std::to_string(i) + " \"" +
                              std::string(piece) + "\" is " + (number ? "out of range" : "damaged") +
                              "; reading 0");
        }
        // The position advances for a damaged piece as well, so the pieces after it keep their own
        // places in the list.
        ++i;
        if (bar == std::string_view::npos) break;
        pos = bar + 1;
    }
    return out;
}

// Puts a bar after each number, the last one included: 1, 0, 3 becomes "1|0|3|" and an empty list
// becomes an empty text. ParseIntList accepts the closing bar, and GetCollectingListInfo counts on
// it.
std::string StoreDateController::JoinIntList(const std::vector<int>& list) {
    std::string s;
    for (int v : list) s += std::to_string(v) + "|";
    return s;
}

// --- simple pairs ------------------------------------------------------------------------------------------

int StoreDateController::GetHandGunIndex() {
    // An index that was never saved reads -1, which the entry allows as its lower bound. The
    // machine gun and current car indices work the same way.
    return readI("handgunIndex");
}
// Like the other plain setters, this writes the value as given and leaves the GlobalInf field
// alone. The range in the table is applied at the next read, not here.
void StoreDateController::SetHandGunIndex(int v) {
    setI("handgunIndex", v);
}
int StoreDateController::GetMachineGunIndex() {
    return readI("machinegunIndex");
}
void StoreDateController::SetMachineGunIndex(int v) {
    setI("machinegunIndex", v);
}
int StoreDateController::GetCarIndex() {
    return readI("playerCarIndex");
}
void StoreDateController::SetCarIndex(int v) {
    setI("playerCarIndex", v);
}
// In contrast to playerCarIndex, this one defaults to 0 and does not accept -1.
int StoreDateController::GetPreCarIndex() {
    return readI("preCarIndex");
}
void StoreDateController::SetPreCarIndex(int v) {
    setI("preCarIndex", v);
}
int StoreDateController::GetHealthKitNum() {
    return readI("HealthKit");
}
void StoreDateController::SetHealthKitNum(int v) {
    setI("HealthKit", v);
}
int StoreDateController::GetToolKitNum() {
    return readI("ToolKit");
}
void StoreDateController::SetToolKitNum(int v) {
    setI("ToolKit", v);
}
// Clamped to 0 and kMaxGameLevel, so a value above the top level keeps the player at the top
// instead of starting over at 0.
int StoreDateController::GetGameLevel() {
    return readI("GameLevel");
}
void StoreDateController::SetGameLevel(int v) {
    setI("GameLevel", v);
}
float StoreDateController::GetDrivingDistance() {
    return readF("DrivingDistance");
}
void StoreDateController::SetDrivingDistance(float v) {
    setF("DrivingDistance", v);
}
int StoreDateController::GetPoliceKillNum() {
    return readI("PoliceKillNum");
}
void StoreDateController::SetPoliceKillNum(int v) {
    setI("PoliceKillNum", v);
}
int StoreDateController::GetTotalCashEarned() {
    return readI("TotalCashEarned");
}
void StoreDateController::SetTotalCashEarned(int v) {
    setI("TotalCashEarned", v);
}
int StoreDateController::GetTotalCashSpent() {
    return readI("TotalCashSpent");
}
// Takes no argument: it saves the total held in GlobalInf, which must be up to date before the
// call.
void StoreDateController::SetTotalCashSpent() {
    setI("TotalCashSpent", GlobalInf::totalCashSpent);
}
int StoreDateController::GetTotalGoldEarned() {
    return readI("TotalGoldEarned");
}
// Saves the GlobalInf total. SetCountData does not write this one, so a change to the gold total
// needs its own call.
void StoreDateController::SetTotalGoldEarned() {
    setI("TotalGoldEarned", GlobalInf::totalGoldEarned);
}
int StoreDateController::GetTotalKill() {
    return readI("TotalKill");
}
void StoreDateController::SetTotalKill(int v) {
    setI("TotalKill", v);
}
int StoreDateController::GetTotalTimeSpent() {
    return readI("TotalTimeSpent");
}
void StoreDateController::SetTotalTimeSpent(int v) {
    setI("TotalTimeSpent", v);
}
// The key's spelling differs from the method's and is what existing saves contain. Correcting it
// in one place would make the stored total read as 0; the same holds for the gangster total below.
int StoreDateController::GetTotalKillCitizens() {
    return readI("TotalKillCityzens");
}
void StoreDateController::SetTotalKillCitizens(int v) {
    setI("TotalKillCityzens", v);
}
int StoreDateController::GetTotalKillGangsters() {
    return readI("TotalKillGangsetrs");
}
void StoreDateController::SetTotalKillGangsters(int v) {
    setI("TotalKillGangsetrs", v);
}
int StoreDateController::GetPunchKillNum() {
    return readI("PunchKillNum");
}
void StoreDateController::SetPunchKillNum(int v) {
    setI("PunchKillNum", v);
}
int StoreDateController::GetHandGunKillNum() {
    return readI("HandGunKillNum");
}
void StoreDateController::SetHandGunKillNum(int v) {
    setI("HandGunKillNum", v);
}
int StoreDateController::GetMachineGunKillNum() {
    return readI("MachineGunKillNum");
}
void StoreDateController::SetMachineGunKillNum(int v) {
    setI("MachineGunKillNum", v);
}
int StoreDateController::GetCarKillNum() {
    return readI("CarKillNum");
}
void StoreDateController::SetCarKillNum(int v) {
    setI("CarKillNum", v);
}
int StoreDateController::GetCompleteTaskNum() {
    return readI("CompleteTaskNum");
}
void StoreDateController::SetCompleteTaskNum(int v) {
    setI("CompleteTaskNum", v);
}
int StoreDateController::GetCompleteDifTaskNum() {
    return readI("CompleteDifTaskNum");
}
void StoreDateController::SetCompleteDifTaskNum(int v) {
    setI("CompleteDifTaskNum", v);
}
int StoreDateController::GetThreeStarTaskNum() {
    return readI("ThreeStarTaskNum");
}
void StoreDateController::SetThreeStarTaskNum(int v) {
    setI("ThreeStarTaskNum", v);
}
int StoreDateController::GetHartCount() {
    return readI("HartCount");
}
void StoreDateController::SetHartCount(int v) {
    setI("HartCount", v);
}
int StoreDateController::GetControlType() {
    return readI("controlType");
}
// Stores 1 for gravity and 0 for buttons. InitDate takes any value other than 0 as gravity.
void StoreDateController::SetControlType(bool isGravity) {
    setI("controlType", isGravity ? 1 : 0);
}

// The saved value is inverted: 0 means on. A store without the key therefore starts with
// notifications enabled.
void StoreDateController::GetNotificationFlag() {
    GlobalInf::notificationFlag = readI("NotificationFlag") == 0;
}
// Updates GlobalInf as well as the store, so no reload is needed, and keeps the inversion that
// GetNotificationFlag expects.
void StoreDateController::SetNotificationFlag(bool on) {
    GlobalInf::notificationFlag = on;
    setI("NotificationFlag", on ? 0 : 1);
}

// Loads both newUserFlag and gameState into GlobalInf. NewUser at 0, which is also what an absent
// key reads, clears the flag, and any other value sets it.
void StoreDateController::GetGameState() {
    if (readI("NewUser") == 0) {
        eng::Log::debug("GlobalInf.newUserFlag = false;");
        GlobalInf::newUserFlag = false;
    } else {
        GlobalInf::newUserFlag = true;
    }
    GlobalInf::gameState = readI("GameState");
    // A state saved one step short of kMaxGameState is moved to the final one and stored at once,
    // so the next load finds it finished. SetGameState saves the GlobalInf field, so the
    // assignment has to come first.
    if (GlobalInf::gameState + 1 == kMaxGameState) {
        GlobalInf::gameState = kMaxGameState;
        SetGameState();
    }
}
void StoreDateController::SetGameState() {
    setI("GameState", GlobalInf::gameState);
}

void StoreDateController::GetLastInfo() {
    // A mode outside the enumeration names no mission list; it reads as the default.
    GlobalInf::lastMode = static_cast<GAMEMODE>(readI("LastInfoMode"));
    GlobalInf::lastIndex = readI("LastInfoIndex");
}
// The mode goes in as the number of its GAMEMODE value. GetLastInfo reads the two keys as a pair,
// so they are written together.
void StoreDateController::SetLastInfo(int taskMode, int index) {
    setI("LastInfoMode", taskMode);
    setI("LastInfoIndex", index);
}

void StoreDateController::GetClothIndex() {
    GlobalInf::clothIndex = readI("ClothIndex");
}
void StoreDateController::SetClothIndex(int v) {
    setI("ClothIndex", v);
}

// The entry has no range, so a negative health arrives here and becomes 1: a saved -20 loads as 1.
// A saved 0 is not negative and stays 0.
void StoreDateController::GetPlayerHealthVal() {
    GlobalInf::playerHealthVal = readI("PlayerHealthVal");
    if (GlobalInf::playerHealthVal < 0) GlobalInf::playerHealthVal = 1;
}
void StoreDateController::SetPlayerHealthVal() {
    setI("PlayerHealthVal", GlobalInf::playerHealthVal);
}

void StoreDateController::GetGoldVideoCount() {
    GlobalInf::goldVideoCount = readI("GoldVideoCount");
}
void StoreDateController::SetGoldVideoCount() {
    setI("GoldVideoCount", GlobalInf::goldVideoCount);
}

// Loads the volumes and derives the on/off flags from them. A volume of 0.05 or less counts as
// off, though the volume itself is kept as read.
void StoreDateController::GetAudioVolume() {
    GlobalInf::soundVolume = readF("SoundVolume");
    // The default depends on the device, which the constant table cannot express, so it is passed
    // in here. It applies to an absent key and to a NaN alike.
    GlobalInf::musicVolume = readF("MusicVolume", GlobalDefine::smallPhoneFlag ? 0.f : 1.f);
    GlobalInf::soundFlag = GlobalInf::soundVolume > 0.05f;
    GlobalInf::musicFlag = GlobalInf::musicVolume > 0.05f;
}
// Sets the running volume and the saved one together. soundFlag is not touched; GetAudioVolume
// derives it at a load.
void StoreDateController::SetSoundVolume(float v) {
    GlobalInf::soundVolume = v;
    setF("SoundVolume", v);
}
void StoreDateController::SetMusicVolume(float v) {
    GlobalInf::musicVolume = v;
    setF("MusicVolume", v);
}

// Only the value 1 counts as done. Anything else, damaged values included, leaves the collection
// open, so its piece list is still read.
bool StoreDateController::GetCollectHandGunDoneFlag() {
    return readI("collectHandGunDoneFlag") == 1;
}
bool StoreDateController::GetCollectMachineGunDoneFlag() {
    return readI("collectMachineGunDoneFlag") == 1;
}
bool StoreDateController::GetCollectCarDoneFlag() {
    return readI("collectCarDoneFlag") == 1;
}
void StoreDateController::SetCollectHandGunDoneFlag(bool v) {
    setI("collectHandGunDoneFlag", v ? 1 : 0);
}
void StoreDateController::SetCollectMachineGunDoneFlag(bool v) {
    setI("collectMachineGunDoneFlag", v ? 1 : 0);
}
void StoreDateController::SetCollectCarDoneFlag(bool v) {
    setI("collectCarDoneFlag", v ? 1 : 0);
}

// Cash and gold go through Platform instead of the key-value store used by the rest, so they have
// no entry in the key table and get no range check here.
void StoreDateController::GetCash() {
    GlobalInf::cash = Platform::readCash();
}
// Saves first and then calls the refresh hook, so code behind the hook already finds the new
// amount stored. The hook may be unset, hence the test; SetGold works alike.
void StoreDateController::SetCash() {
    Platform::saveCash(GlobalInf::cash);
    if (FoundationHooks::refreshCash) FoundationHooks::refreshCash();
}
void StoreDateController::GetGold() {
    GlobalInf::gold = Platform::readGold();
}
void StoreDateController::SetGold() {
    Platform::saveGold(GlobalInf::gold);
    if (FoundationHooks::refreshGold) FoundationHooks::refreshGold();
}

float StoreDateController::GetDailyDriveDis() {
    return readF("DailyDriveDis");
}
void StoreDateController::SetDailyDriveDis(float v) {
    setF("DailyDriveDis", v);
}
int StoreDateController::GetDailyCompleteTaskNum() {
    return readI("DailyCompleteTaskNum");
}
void StoreDateController::SetDailyCompleteTaskNum(int v) {
    setI("DailyCompleteTaskNum", v);
}
int StoreDateController::GetDailyKillNum() {
    return readI("DailyKillNum");
}
void StoreDateController::SetDailyKillNum(int v) {
    setI("DailyKillNum", v);
}
int StoreDateController::GetDailyKillGangstarNum() {
    return readI("DailyKillGangstarNum");
}
void StoreDateController::SetDailyKillGangstarNum(int v) {
    setI("DailyKillGangstarNum", v);
}
int StoreDateController::GetDailyKillPoliceNum() {
    return readI("DailyKillPoliceNum");
}
void StoreDateController::SetDailyKillPoliceNum(int v) {
    setI("DailyKillPoliceNum", v);
}
int StoreDateController::GetDailyTimeSpent() {
    return readI("DailyTimeSpent");
}
void StoreDateController::SetDailyTimeSpent(int v) {
    setI("DailyTimeSpent", v);
}
int StoreDateController::GetDailyKnockDownLightNum() {
    return readI("DailyKnockDownLightNum");
}
void StoreDateController::SetDailyKnockDownLightNum(int v) {
    setI("DailyKnockDownLightNum", v);
}
int StoreDateController::GetDailyUpgradeNum() {
    return readI("DailyUpgradeNum");
}
void StoreDateController::SetDailyUpgradeNum(int v) {
    setI("DailyUpgradeNum", v);
}
int StoreDateController::GetDailyDieNum() {
    return readI("DailyDieNum");
}
void StoreDateController::SetDailyDieNum(int v) {
    setI("DailyDieNum", v);
}

// --- loading and the flush
// ----------------------------------------------------------------------------------

void StoreDateController::InitDate() {
    // Later calls do nothing, which protects counters that have grown since the load from being
    // replaced by older saved ones. The flag is set before loading, so a call made during the load
    // returns as well.
    if (initFlag) return;
    initFlag = true;
    GlobalInf::handgunIndex = GetHandGunIndex();
    GlobalInf::machineGunIndex = GetMachineGunIndex();
    GlobalInf::playerCarIndex = GetCarIndex();
    GlobalInf::preCarIndex = GetPreCarIndex();
    GlobalInf::healthKitNum = GetHealthKitNum();
    GlobalInf::toolKitNum = GetToolKitNum();
    // Must stay ahead of the heart cap below, which is computed from it.
    GlobalInf::gameLevel = GetGameLevel();
    GlobalInf::drivingDistance = GetDrivingDistance();
    GlobalInf::policeKillNum = GetPoliceKillNum();
    GlobalInf::totalCashEarned = GetTotalCashEarned();
    GlobalInf::totalCashSpent = GetTotalCashSpent();
    GlobalInf::totalGoldEarned = GetTotalGoldEarned();
    GlobalInf::totalKillNum = GetTotalKill();
    GlobalInf::totalTimeSpent = GetTotalTimeSpent();
    GlobalInf::totalKillCitizens = GetTotalKillCitizens();
    GlobalInf::totalKillGangsters = GetTotalKillGangsters();
    GlobalInf::punchKillNum = GetPunchKillNum();
    GlobalInf::handGunKillNum = GetHandGunKillNum();
    GlobalInf::machineGunKillNum = GetMachineGunKillNum();
    GlobalInf::carKillNum = GetCarKillNum();
    GlobalInf::completeTaskNum = GetCompleteTaskNum();
    GlobalInf::completeDifTaskNum = GetCompleteDifTaskNum();
    GlobalInf::threeStarTaskNum = GetThreeStarTaskNum();
    GlobalInf::hartCount = GlobalInf::preHartCount = GetHartCount();
    GlobalInf::collectingTipsFlag = readI("CollectingTipsFlag") != 0;
    // Runs between loading the hearts and capping them, so the cap below applies to whatever
    // hartCount holds after this call.
    Platform::CountHarts();
    // Hearts are limited to the game level plus 3: at level 2 a count of 7 becomes 5. At level 0
    // the limit is 3, the same as the default for a new player. preHartCount is left out of the
    // cap.
    if (GlobalInf::hartCount > GlobalInf::gameLevel + 3) GlobalInf::hartCount = GlobalInf::gameLevel + 3;
    GetAudioVolume();
    GetCollectingInfo();
    GetGameState();
    GlobalInf::carCtrlType = GetControlType() == 0 ? CARCTRLTYPE::BUTTON : CARCTRLTYPE::GRAVITY;
    // These tutorial flags are inverted too: they are true while the saved value is 0, so a fresh
    // store starts with both set.
    GlobalInf::healthKitTutorialFlag = readI("healthTutorialFlag") == 0;
    GlobalInf::toolKitTutorialFlag = readI("toolKitTutorialFlag") == 0;
    GetNotificationFlag();
    GetLastInfo();
    GetClothIndex();
    GetPlayerHealthVal();
    GetGoldVideoCount();
}

// Loads the done flags first, since each one decides whether the saved piece list of its
// collection is read at all.
void StoreDateController::GetCollectingInfo() {
    GlobalInf::collectHandGunDoneFlag = GetCollectHandGunDoneFlag();
    GlobalInf::collectMachineGunDoneFlag = GetCollectMachineGunDoneFlag();
    GlobalInf::collectCarDoneFlag = GetCollectCarDoneFlag();
    // A negative maximum would turn into a huge size_t, so it is taken as 0.
    auto sizeOf = [](int n) { return static_cast<size_t>(n > 0 ? n : 0); };
    // The lists are sized before loading because GetCollectingListInfo uses the current size as
    // the number of pieces to parse. An unsized list would load nothing.
    GlobalInf::collectHandGunData.assign(sizeOf(GlobalDefine::COLLECT_HAND_GUN_MAXNUM), 0);
    GlobalInf::collectMachineGunData.assign(sizeOf(GlobalDefine::COLLECT_MACHINE_GUN_MAXNUM), 0);
    GlobalInf::collectCarData.assign(sizeOf(GlobalDefine::COLLECT_CAR_MAXNUM), 0);
    auto load = [](bool done, std::vector<int>& data, int& count, int size, const char* tag) {
        if (done) {
            // A finished collection ignores its saved list and shows all pieces as found.
            std::fill(data.begin(), data.end(), 1);
            count = size;
        } else {
            GetCollectingListInfo(data, tag);
            count = 0;
            // Summing works as counting because the pieces are held to 0 or 1: 1, 0, 1 gives 2.
            for (int v : data) count += v;
        }
    };
    load(GlobalInf::collectHandGunDoneFlag, GlobalInf::collectHandGunData, GlobalInf::collectHandGunNum,
         GlobalDefine::COLLECT_HAND_GUN_MAXNUM, "CollectingHandGunData");
    load(GlobalInf::collectMachineGunDoneFlag, GlobalInf::collectMachineGunData,
         GlobalInf::collectMachineGunNum, GlobalDefine::COLLECT_MACHINE_GUN_MAXNUM,
         "CollectingMachineGunData");
    load(GlobalInf::collectCarDoneFlag, GlobalInf::collectCarData, GlobalInf::collectCarNum,
         GlobalDefine::COLLECT_CAR_MAXNUM, "CollectingCarData");
}

void StoreDateController::GetCollectingListInfo(std::vector<int>& list, std::string_view tag) {
    // The appended "0" turns the empty piece after the last "|" into a number.
    std::string s = getS(tag, "") + "0";
    // Nothing was saved, so the list is cleared. Its length stays as the caller set it.
    if (s == "0") {
        std::fill(list.begin(), list.end(), 0);
        return;
    }
    // A list whose last "|" is lost turns its last piece into a ten here, which is outside the piece range
    // and so reads as 0 like any other damaged piece.
    const SavedKey* k = FindSavedKey(tag);
    if (k && k->type == 's' && k->range != OutOfRange::Any)
        list = ParseIntList(s, list.size(), tag, static_cast<int>(k->lo), static_cast<int>(k->hi));
    else
        list = ParseIntList(s, list.size(), tag);
}

// Writes the list with its closing bar, which GetCollectingListInfo needs: "1|0|1|" plus its added
// "0" keeps the third piece at 1.
void StoreDateController::SetCollectingListInfo(const std::vector<int>& list, std::string_view tag) {
    setS(tag, JoinIntList(list));
}

// Saves the piece lists only. The done flags have their own setters and must be saved separately
// when a collection is finished.
void StoreDateController::SetCollectingInfo() {
    SetCollectingListInfo(GlobalInf::collectCarData, "CollectingCarData");
    SetCollectingListInfo(GlobalInf::collectHandGunData, "CollectingHandGunData");
    SetCollectingListInfo(GlobalInf::collectMachineGunData, "CollectingMachineGunData");
}

// Adds the time since startGameTime to the lifetime and daily totals in GlobalInf. Nothing is
// stored here, so it has to run before SetCountData for the latest stretch to be saved.
void StoreDateController::AddPlayTime() {
    const int now = static_cast<int>(GameContext::now());
    // A clock that was set back would give a negative span, which counts as 0: from 1000 to 1090
    // adds 90, from 1000 to 900 adds nothing. Subtracting in 64 bits avoids an int overflow.
    const int64_t played = std::max<int64_t>(int64_t{now} - GlobalInf::startGameTime, 0);
    auto add = [played](int& total) {
        // The total stops at INT32_MAX instead of wrapping to a negative number, which readI would
        // later replace with 0.
        total = static_cast<int>(std::min<int64_t>(int64_t{total} + played, INT32_MAX));
    };
    add(GlobalInf::totalTimeSpent);
    add(GlobalInf::dailyPlayTime);
    // The start moves up to now, so a second call does not count the same stretch again. It moves
    // after a clock set back as well, and counting goes on from the new time.
    GlobalInf::startGameTime = now;
}

// Writes the running lifetime and daily counters from GlobalInf to the store. InitDate and, for
// the daily half, ResumeDailyTask or ResetDailyTask must have filled them first; otherwise their
// initial values would replace the saved progress.
void StoreDateController::SetCountData() {
    SetTotalTimeSpent(GlobalInf::totalTimeSpent);
    SetDrivingDistance(GlobalInf::drivingDistance);
    SetPoliceKillNum(GlobalInf::policeKillNum);
    SetTotalCashEarned(GlobalInf::totalCashEarned);
    SetTotalCashSpent();
    SetTotalKill(GlobalInf::totalKillNum);
    SetTotalKillCitizens(GlobalInf::totalKillCitizens);
    SetTotalKillGangsters(GlobalInf::totalKillGangsters);
    SetPunchKillNum(GlobalInf::punchKillNum);
    SetHandGunKillNum(GlobalInf::handGunKillNum);
    SetMachineGunKillNum(GlobalInf::machineGunKillNum);
    SetCarKillNum(GlobalInf::carKillNum);
    SetCompleteTaskNum(GlobalInf::completeTaskNum);
    SetCompleteDifTaskNum(GlobalInf::completeDifTaskNum);
    SetThreeStarTaskNum(GlobalInf::threeStarTaskNum);
    SetDailyCompleteTaskNum(GlobalInf::dailyCompleteTaskNum);
    SetDailyDieNum(GlobalInf::dailyDieNum);
    SetDailyDriveDis(GlobalInf::dailyDriveDis);
    SetDailyKillGangstarNum(GlobalInf::dailyKillGangstarNum);
    SetDailyKillNum(GlobalInf::dailyKillNum);
    SetDailyKillPoliceNum(GlobalInf::dailyKillPoliceNum);
    SetDailyKnockDownLightNum(GlobalInf::dailyKnockDownLight);
    SetDailyTimeSpent(GlobalInf::dailyPlayTime);
    SetDailyUpgradeNum(GlobalInf::dailyUpgradeItemNum);
}

// --- store items
// ---------------------------------------------------------------------------------------------

void StoreDateController::GetHandGunInfoList(std::vector<ItemGunInfo>& list) {
    // The position in the list is the number in the saved key. Reordering the store list, or
    // inserting an item before others, would hand the saved counts and levels to the wrong items;
    // new ones belong at the end. Machine guns and cars follow the same rule.
    for (size_t i = 0; i < list.size(); ++i) GetHandGunInfo(list[i], static_cast<int>(i));
}
void StoreDateController::GetMachineGunInfoList(std::vector<ItemGunInfo>& list) {
    for (size_t i = 0; i < list.size(); ++i) GetMachineGunInfo(list[i], static_cast<int>(i));
}
void StoreDateController::GetCarInfoList(std::vector<ItemCarInfo>& list) {
    for (size_t i = 0; i < list.size(); ++i) GetCarInfo(list[i], static_cast<int>(i));
}

void StoreDateController::GetHandGunInfo(ItemGunInfo& info, int index) {
    loadGun(info, index, "handGunLevel_", "handGunNum_", "handGunBulletNum_",
            GlobalInf::collectHandGunDoneFlag);
}
void StoreDateController::GetMachineGunInfo(ItemGunInfo& info, int index) {
    loadGun(info, index, "machineGunLevel_", "machineGunNum_", "machineGunBulletNum_",
            GlobalInf::collectMachineGunDoneFlag);
}

// Car counterpart of loadGun, with the same level and unlock rules, plus the remaining health and
// the repair price derived from it. The level lists and the prices must already be in info.
void StoreDateController::GetCarInfo(ItemCarInfo& info, int index) {
    info.carLevel = clampLevel(idx("carLevel_", index),
                               {info.brakeForceLevelList.size(), info.maxSpeedLevelList.size(),
                                info.maxSpeedSteerAngleLevelList.size(), info.maxSteerAngleLevelList.size(),
                                info.maxHealthLevelList.size()});
    info.carNum = GetCarNum(index);
    const int l = info.carLevel;
    takeLevel(info.carInfo.brakeForce, info.brakeForceLevelList, l, "brakeForceLevelList");
    takeLevel(info.carInfo.maxSpeed, info.maxSpeedLevelList, l, "maxSpeedLevelList");
    takeLevel(info.carInfo.maxSpeedSteerAngle, info.maxSpeedSteerAngleLevelList, l,
              "maxSpeedSteerAngleLevelList");
    takeLevel(info.carInfo.maxSteerAngle, info.maxSteerAngleLevelList, l, "maxSteerAngleLevelList");
    takeLevel(info.carInfo.maxHealthVal, info.maxHealthLevelList, l, "maxHealthLevelList");
    // GetCarHealthNum returns at least 1, so a wrecked car comes back with a little health. The
    // cap on the next line then holds it to the maximum of the current level; unlike a gun's
    // reserve, the capped value is not saved.
    info.carInfo.restHealthVal = GetCarHealthNum(index);
    if (info.carInfo.restHealthVal > info.carInfo.maxHealthVal)
        info.carInfo.restHealthVal = info.carInfo.maxHealthVal;
    if (info.carInfo.maxHealthVal <= 0) {
        // No health to repair against: the price would divide by zero.
        info.repairePrise = 0;
    } else {
        // The share of health lost, from 0 for an intact car to just under 1. Both sides are cast
        // because an integer division would give 0 for any partial damage.
        const float f = static_cast<float>(info.carInfo.maxHealthVal - info.carInfo.restHealthVal) /
                        static_cast<float>(info.carInfo.maxHealthVal);
        if (info.carPrise != 0) {
            // A full repair costs a fifth of the car's price, in proportion to the damage. With
            // 150 of 200 health left the share is 0.25, so a car priced 10000 costs 500 to repair.
            float x = f * static_cast<float>(info.carPrise) * 0.2f;
            // A gold-priced car has its result scaled by 250: a price of 40 at a share of 0.25
            // gives 2, and then 500.
            if (info.carGoldFlag) x = x * 250.f;
            // The car at index 5 is repaired for free. This is tied to its place in the list, so
            // moving that car means changing the number here.
            info.repairePrise = index == 5 ? 0 : static_cast<int>(x);
        } else {
            // A car without a price is charged as if it cost 25000, so the same 0.25 share comes
            // to 1250. The cast drops any fraction.
            info.repairePrise = static_cast<int>(f * 25000.f * 0.2f);
        }
    }
    info.buyFlag = info.carNum > 0;
    // Same order of unlock rules as in loadGun, with the car collection deciding for items marked
    // 99.
    if (GlobalInf::gameLevel >= info.unlockByLevel)
        info.unlockFlag = true;
    else if (info.unlockByLevel == 99)
        info.unlockFlag = GlobalInf::collectCarDoneFlag;
    else
        info.unlockFlag = info.carNum > 0;
}

// Saves the level, the count and the reserve. The stats and the bought and unlocked flags are
// worked out again by GetHandGunInfo, and the loaded magazine is not saved.
void StoreDateController::SetHandGunInfo(const ItemGunInfo& info, int index) {
    SetHandGunLevel(index, info.gunInfo.level);
    SetHandGunNum(index, info.gunNum);
    SetHandGunBulletNum(index, info.gunInfo.restBulletNum);
}
void StoreDateController::SetMachineGunInfo(const ItemGunInfo& info, int index) {
    SetMachineGunLevel(index, info.gunInfo.level);
    SetMachineGunNum(index, info.gunNum);
    SetMachineGunBulletNum(index, info.gunInfo.restBulletNum);
}
// Saves the health left next to the level and count; the repair price is recomputed from it at the
// next GetCarInfo.
void StoreDateController::SetCarInfo(const ItemCarInfo& info, int index) {
    SetCarLevel(index, info.carLevel);
    SetCarNum(index, info.carNum);
    SetCarHealthNum(index, info.carInfo.restHealthVal);
}
void StoreDateController::SetHandGunInfoList(const std::vector<ItemGunInfo>& list) {
    for (size_t i = 0; i < list.size(); ++i) SetHandGunInfo(list[i], static_cast<int>(i));
}
void StoreDateController::SetMachineGunInfoList(const std::vector<ItemGunInfo>& list) {
    for (size_t i = 0; i < list.size(); ++i) SetMachineGunInfo(list[i], static_cast<int>(i));
}
void StoreDateController::SetCarInfoList(const std::vector<ItemCarInfo>& list) {
    for (size_t i = 0; i < list.size(); ++i) SetCarInfo(list[i], static_cast<int>(i));
}

int StoreDateController::GetHandGunNum(int i) {
    return readI(idx("handGunNum_", i));
}
void StoreDateController::SetHandGunNum(int i, int n) {
    setI(idx("handGunNum_", i), n);
}
// Returns the saved level without holding it to the item's level lists, which are not known here.
// Code that indexes those lists should take the level from GetHandGunInfo. The same applies to
// machine guns and cars.
int StoreDateController::GetHandGunLevel(int i) {
    return readI(idx("handGunLevel_", i));
}
void StoreDateController::SetHandGunLevel(int i, int n) {
    setI(idx("handGunLevel_", i), n);
}
// A gun with no saved reserve reads kGunBulletDefault. The cap by maxBulletNum is applied in
// loadGun, not here.
int StoreDateController::GetHandGunBulletNum(int i) {
    return readI(idx("handGunBulletNum_", i));
}
void StoreDateController::SetHandGunBulletNum(int i, int n) {
    setI(idx("handGunBulletNum_", i), n);
}
int StoreDateController::GetMachineGunNum(int i) {
    return readI(idx("machineGunNum_", i));
}
void StoreDateController::SetMachineGunNum(int i, int n) {
    setI(idx("machineGunNum_", i), n);
}
int StoreDateController::GetMachineGunLevel(int i) {
    return readI(idx("machineGunLevel_", i));
}
void StoreDateController::SetMachineGunLevel(int i, int n) {
    setI(idx("machineGunLevel_", i), n);
}
int StoreDateController::GetMachineGunBulletNum(int i) {
    return readI(idx("machineGunBulletNum_", i));
}
void StoreDateController::SetMachineGunBulletNum(int i, int n) {
    setI(idx("machineGunBulletNum_", i), n);
}
int StoreDateController::GetCarNum(int i) {
    return readI(idx("carNum_", i));
}
void StoreDateController::SetCarNum(int i, int n) {
    setI(idx("carNum_", i), n);
}
int StoreDateController::GetCarLevel(int i) {
    return readI(idx("carLevel_", i));
}
void StoreDateController::SetCarLevel(int i, int l) {
    setI(idx("carLevel_", i), l);
}
// A health of 0 or less reads 10, so an owned car is never loaded as destroyed: a saved 0 gives
// 10, a saved 35 stays 35. The entry has no range, which lets those values reach this test.
int StoreDateController::GetCarHealthNum(int i) {
    int v = readI(idx("carHealthNum_", i));
    return v <= 0 ? 10 : v;
}
// Stores 0 and below as given; the replacement by 10 happens at the next read.
void StoreDateController::SetCarHealthNum(int i, int h) {
    setI(idx("carHealthNum_", i), h);
}

// --- mission scores
// ------------------------------------------------------------------------------------------

std::string StoreDateController::TaskScoreKey(const TaskInfo& info) {
    // Joins mode name, level and index in the order that isMissionScore takes apart. The key is
    // the only link to the saved score, so renaming a mode or renumbering a mission detaches its
    // old score.
    return gameModeName(info.taskMode) + "_" + std::to_string(info.taskLevel) + "_" +
           std::to_string(info.taskIndex);
}
// Overwrites the stored score without comparing, so the caller has to check that the new one is
// better.
void StoreDateController::SetTaskHighestScore(const TaskInfo& info) {
    setI(TaskScoreKey(info), info.highestScore);
}
// An unplayed mission reads 0. Only highestScore is filled in; starNum stays as it was.
void StoreDateController::GetTaskHighestScore(TaskInfo& info) {
    info.highestScore = readI(TaskScoreKey(info));
}

// --- daily tasks and outfits
// ----------------------------------------------------------------------------------

void StoreDateController::ResetDailyTask() {
    // Starts a new day. The counters are cleared in the store and in GlobalInf alike: clearing
    // just the store would let the next SetCountData write the old day's numbers back.
    SetDailyDriveDis(0.f);
    SetDailyKillNum(0);
    SetDailyTimeSpent(0);
    SetDailyCompleteTaskNum(0);
    SetDailyDieNum(0);
    SetDailyKillGangstarNum(0);
    SetDailyKillPoliceNum(0);
    SetDailyKnockDownLightNum(0);
    SetDailyUpgradeNum(0);
    GlobalInf::dailyDriveDis = 0.f;
    GlobalInf::dailyKillNum = 0;
    GlobalInf::dailyPlayTime = 0;
    GlobalInf::dailyCompleteTaskNum = 0;
    GlobalInf::dailyDieNum = 0;
    GlobalInf::dailyKillGangstarNum = 0;
    GlobalInf::dailyKillPoliceNum = 0;
    GlobalInf::dailyKnockDownLight = 0;
    GlobalInf::dailyUpgradeItemNum = 0;
    GlobalInf::dailyTaskIndex = GetRandomArray(GlobalInf::DAILY_TASK_INDEX_NUM, GlobalInf::DAILY_TASK_NUM);
    // Clears the marks in place and so keeps the length of the list, which sets how many pieces
    // are saved below.
    std::fill(GlobalInf::dailyTaskCompleteIndex.begin(), GlobalInf::dailyTaskCompleteIndex.end(), 0);
    // Both of these save what GlobalInf holds, so they come after the new draw and the cleared
    // marks.
    SetTaskIndex();
    SetDailyTaskCompleteIndex();
}

// Continues the current day: loads from the store what ResetDailyTask would have cleared. One of
// the two has to run before the daily fields are used, since InitDate does not load them.
void StoreDateController::ResumeDailyTask() {
    GlobalInf::dailyDriveDis = GetDailyDriveDis();
    GlobalInf::dailyKillNum = GetDailyKillNum();
    GlobalInf::dailyPlayTime = GetDailyTimeSpent();
    GlobalInf::dailyCompleteTaskNum = GetDailyCompleteTaskNum();
    GlobalInf::dailyKillGangstarNum = GetDailyKillGangstarNum();
    GlobalInf::dailyDieNum = GetDailyDieNum();
    GlobalInf::dailyKillPoliceNum = GetDailyKillPoliceNum();
    GlobalInf::dailyKnockDownLight = GetDailyKnockDownLightNum();
    GlobalInf::dailyUpgradeItemNum = GetDailyUpgradeNum();
    GlobalInf::dailyTaskIndex = GetTaskIndex();
    GlobalInf::dailyTaskCompleteIndex = GetDailyTaskCompleteIndex();
}

std::vector<int> StoreDateController::GetRandomArray(int num, int maxNum) {
    // Refuses requests the pool cannot serve, including a maxNum below 2, for which maxNum - 2
    // would be a negative position. The caller still gets a list of the requested length, filled
    // with 0, or an empty one for a num of 0 or less.
    if (num <= 0 || maxNum < 2 || num > maxNum) {
        eng::Log::debug("GetRandomArray: no draw of " + std::to_string(num) + " out of " +
                        std::to_string(maxNum));
        return std::vector<int>(static_cast<size_t>(num > 0 ? num : 0), 0);
    }
    std::vector<int> pool(static_cast<size_t>(maxNum), 0);
    // The pool starts with the values 0 to maxNum - 2; the highest one is held back. Drawing 3 out
    // of 9 starts with 0 to 7.
    for (int i = 0; i <= maxNum - 2; ++i) pool[static_cast<size_t>(i)] = i;
    std::vector<int> result(static_cast<size_t>(num), 0);
    // Draws one value from the live part of the pool, which ends at e. The gap is filled with the
    // last live value and e shrinks by one, so the drawn value is out of the running without
    // shifting the rest.
    auto take = [&](int slot, int& e) {
        int k = eng::rnd().rangeInt(0, e + 1);
        result[static_cast<size_t>(slot)] = pool[static_cast<size_t>(k)];
        pool[static_cast<size_t>(k)] = pool[static_cast<size_t>(e)];
        --e;
    };
    int e = maxNum - 2;
    // Fills the slots from the front, except for the last two. For 3 out of 9 that is slot 0
    // alone, drawn from 0 to 7.
    for (int slot = 0; slot <= num - 3; ++slot) take(slot, e);
    // The last kind joins the pool only after the first lines are drawn.
    pool[static_cast<size_t>(maxNum - 2)] = maxNum - 1;
    // The live part grows again to take in the value just added. In the example, one draw left
    // seven values in places 0 to 6, and 8 now sits in place 7, so e is 7 once more.
    e = maxNum - 2;
    // The remaining slots are filled from the back, down to 1. For 3 out of 9, slot 2 and then
    // slot 1 are drawn, so the highest value can appear in those two but not in slot 0.
    for (int slot = num - 1; slot >= 1; --slot) take(slot, e);
    return result;
}

void StoreDateController::SetTaskIndex() {
    setS("DailyTaskIndex", JoinIntList(GlobalInf::dailyTaskIndex));
}
// The length comes from the constant, not from the saved text, so the result fits GlobalInf even
// if the text is shorter or longer. Pieces outside 0 to 8 read 0.
std::vector<int> StoreDateController::GetTaskIndex() {
    return readList("DailyTaskIndex", static_cast<size_t>(std::max(GlobalInf::DAILY_TASK_INDEX_NUM, 0)));
}
void StoreDateController::SetDailyTaskCompleteIndex() {
    setS("DailyTaskCompleteNum", JoinIntList(GlobalInf::dailyTaskCompleteIndex));
}
// Reads three marks of 0 or 1. The length is fixed here, so it has to be changed along with the
// number of daily tasks.
std::vector<int> StoreDateController::GetDailyTaskCompleteIndex() {
    return readList("DailyTaskCompleteNum", 3);
}
// Reads fifteen levels from 0 to 3. A level outside that range restarts at 0, not at the nearest
// bound.
std::vector<int> StoreDateController::GetAchievementLevelList() {
    return readList("achievementLevel", 15);
}
void StoreDateController::SetAchievementLevelList(const std::vector<int>& levels) {
    std::string text = JoinIntList(levels);
    // This list is saved without its closing bar; the parser reads both forms alike. The test
    // matters because pop_back on an empty string is undefined.
    if (!text.empty()) text.pop_back();
    setS("achievementLevel", text);
}

// Reads five marks, one for each ClothIndex from 0 to 4.
std::vector<int> StoreDateController::GetClothBuyFlag() {
    return readList("ClothBuyFlag", 5);
}
void StoreDateController::SetClothBuyFlag(const std::vector<int>& flags) {
    // The saved text carries one extra piece: five flags 1, 0, 0, 0, 0 become "1|0|0|0|0|0|".
    // GetClothBuyFlag stops after five and does not see it.
    setS("ClothBuyFlag", JoinIntList(flags) + "0|");
}

// The distances by kind of car have no range in the table, so they come back exactly as saved,
// unlike the total driving distance.
void StoreDateController::SetDriveDisInCar(float v) {
    setF("DriveDisInCar", v);
}
float StoreDateController::GetDriveDisInCar() {
    return readF("DriveDisInCar");
}
void StoreDateController::SetDriveDisInSportsCar(float v) {
    setF("DriveDisInSportsCar", v);
}
float StoreDateController::GetDriveDisInSportsCar() {
    return readF("DriveDisInSportsCar");
}
void StoreDateController::SetDriveDisInSUV(float v) {
    setF("DriveDisInSUV", v);
}
float StoreDateController::GetDriveDisInSUV() {
    return readF("DriveDisInSUV");
}
void StoreDateController::SetDriveDisInPoliceCar(float v) {
    setF("DriveDisInPoliceCar", v);
}
float StoreDateController::GetDriveDisInPoliceCar() {
    return readF("DriveDisInPoliceCar");
}
void StoreDateController::SetDriveDisInTaxi(float v) {
    setF("DriveDisInTaxi", v);
}
float StoreDateController::GetDriveDisInTaxi() {
    return readF("DriveDisInTaxi");
}

// The caller's default replaces the one in the table, but the table's range still applies. With 9
// saved under ClothIndex, GetPrefInt with a default of 2 returns 2, while GetSavedInt returns 0.
int StoreDateController::GetPrefInt(std::string_view key, int def) {
    return readI(key, FindSavedKey(key), def);
}
// Writes to the same store as the typed setters, so a key from the table changes the player's
// progress; GlobalInf does not follow until it is loaded again.
void StoreDateController::SetPrefInt(std::string_view key, int v) {
    setI(key, v);
}
float StoreDateController::GetPrefFloat(std::string_view key, float def) {
    return readF(key, def);
}
void StoreDateController::SetPrefFloat(std::string_view key, float v) {
    setF(key, v);
}
// Returns the text unchecked with the caller's default. GetSavedString differs in taking the
// default text from the table.
std::string StoreDateController::GetPrefString(std::string_view key, std::string_view def) {
    return getS(key, def);
}
void StoreDateController::SetPrefString(std::string_view key, std::string_view v) {
    setS(key, v);
}

}  // namespace city

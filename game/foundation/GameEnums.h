/*
 * Gives each enumeration a fixed number per value and, further down, an ENG_ENUM table that pairs
 * the value with its spelling. gameModeName reads the GAMEMODE table through eng::EnumTraits to
 * build text, and uses the number when the table has no entry. The two halves are kept in step by
 * hand, so a value added to an enumeration also needs a row in its table. Several enumerations
 * reuse a name with another number, such as HANDGUN, so convert between them by name and not by a
 * cast.
 */
#pragma once
// The game's shared enumerations, with their name tables for scene files and saved keys.
#include <string>

#include "engine/core/Fields.h"

namespace city {

// The numbers run without a gap from NORMAL at 0 to ROBMOTOR at 11. The spelling matters as well
// as the number: gameModeName returns it for the best-score keys, so renaming a mode in the table
// makes new keys differ from those already stored.
enum class GAMEMODE {
    NORMAL = 0,
    DRIVING0 = 1,
    DELIVER = 2,
    SURVIVAL = 3,
    SLOT = 4,
    GUNKILLING = 5,
    CARKILLING = 6,
    EMPTY = 7,
    SKILLDRIVING = 8,
    ROBCAR = 9,
    FIGHTING = 10,
    ROBMOTOR = 11,
    // One more than the highest mode, 11 + 1 = 12, so it can size an array indexed by mode; a new
    // mode goes before it and raises it by hand. It has a table row as well, so gameModeName gives
    // "COUNT" for it and not "12".
    COUNT = 12
};

/// Game-scene pages.
enum class GAMEUISTATE {
    NORMAL = 0,
    PAUSE = 1,
    SETTING = 2,
    TASKCHECK = 3,
    ENDMISSION = 4,
    SLOT = 5,
    BUYCASH = 6,
    BUYGOLD = 7,
    MAP = 8,
    DEAD = 9,
    ADD = 10,
    LEVELUP = 11,
    RATE = 12,
    // Not the end of the list: BUYHART (14) and BUYKIT (15) follow, so a test such as state < NONE
    // would leave those two pages out.
    NONE = 13,
    // The same word has other numbers elsewhere: BUYHARTPAGE is 17 in MENUUISTATE and BUYHART is 4
    // in CHARGESHOWTYPE.
    BUYHART = 14,
    BUYKIT = 15
};

/// Menu pages.
enum class MENUUISTATE {
    // Zero, so a value-initialised MENUUISTATE means the main page.
    MAINPAGE = 0,
    SETTINGPAGE = 1,
    DAILYBOUNSEPAGE = 2,
    CHARACTERPAGE = 3,
    ACHIEVEMENTPAGE = 4,
    COLLECTINGPAGE = 5,
    PACKSPAGE = 6,
    HANDGUNPAGE = 7,
    MACHINEGUNPAGE = 8,
    VECHICLESPAGE = 9,
    ITEMSPAGE = 10,
    // Menu and game pages are numbered separately: the cash page is 11 here and 6 in GAMEUISTATE,
    // the gold page 12 here and 7 there.
    BUYCASHPAGE = 11,
    BUYGOLDPAGE = 12,
    SALEPAGE = 13,
    EXITPAGE = 14,
    CLAIMPAGE = 15,
    DAILYTASKPAGE = 16,
    BUYHARTPAGE = 17
};

// Weapons are ordered differently from AISTATE: HANDGUN is 1 and MACHINEGUN 2 here, 13 and 11
// there. DIE is 5 in both, which is no ground for casting one to the other.
enum class PLAYERSTATE { NORMAL = 0, HANDGUN = 1, MACHINEGUN = 2, CAR = 3, FIGHT = 4, DIE = 5, RAGDOLL = 6 };

enum class AISTATE {
    IDLE = 0,
    WALK = 1,
    RUN = 2,
    ATTACK = 3,
    DAMAGED = 4,
    DIE = 5,
    RUNAWAY = 6,
    AFRAID = 7,
    PUNCHED = 8,
    FIGHTREADY = 9,
    PUNCH = 10,
    // Comes before HANDGUN (13) with DODGE between them, so the armed states do not form one
    // unbroken range.
    MACHINEGUN = 11,
    DODGE = 12,
    HANDGUN = 13
};

// One number stands for the kind of person and, where there is a suffix, for the _PUNCH, _HG or
// _MG variant. The kinds lie in blocks, 0 to 7 GANSTAR, 8 to 10 POLICE and 11 to 16 NORMAL, so a
// range test holds only while new values keep to their block.
enum class NPCTYPE {
    GANSTARWHITE_PUNCH = 0,
    GANSTARWHITE_HG = 1,
    GANSTARBLACK_PUNCH = 2,
    GANSTARBLACK_HG = 3,
    GANSTARBLACK_MG = 4,
    GANSTARNAKED_PUNCH = 5,
    GANSTARNAKED_HG = 6,
    GANSTARNAKED_MG = 7,
    // The number of variants differs by kind (two for GANSTARWHITE, three for GANSTARBLACK, one
    // for POLICE1), so no fixed step leads from one kind to the next.
    POLICE1_HG = 8,
    POLICE2_HG = 9,
    POLICE2_MG = 10,
    NORMALBLACK_PUNCH = 11,
    NORMALBLACK_HG = 12,
    // From here to the end the names carry no suffix, so the variant cannot be read from them.
    NORMALWHITE = 13,
    NORMALWOMEN = 14,
    NORMALWHITE2 = 15,
    NORMALWOMEN2 = 16
};

// MOTOR shares the list with the cars as its last value, so code that switches on a CARTYPE has to
// allow for it.
enum class CARTYPE {
    NORMAILCAR = 0,
    BLUESUV = 1,
    SUV = 2,
    SPORTSCAR = 3,
    TAXI = 4,
    POLICECAR = 5,
    MOTOR = 6
};

/// Steering of cars and motorbikes: tilt or on-screen buttons.
enum class CARCTRLTYPE { GRAVITY = 0, BUTTON = 1 };

// The first three values match COLLECTTYPE number for number (HANDGUN 0, MACHINEGUN 1, CAR 2); the
// rest have no counterpart there. FALLINGOBJTYPE differs: MONEY is 7 here and 0 there, HANDGUN 0
// here and 3 there, so going from one to the other needs a mapping.
enum class ITEMTYPE {
    HANDGUN = 0,
    MACHINEGUN = 1,
    CAR = 2,
    HEALTHKIT = 3,
    TOOLKIT = 4,
    HANDGUNBULLET = 5,
    MACHINEGUNBULLET = 6,
    MONEY = 7
};

/// Pick-ups dropped by the dead.
enum class FALLINGOBJTYPE { MONEY = 0, HANDGUNBULLET = 1, MACHINEGUNBULLET = 2, HANDGUN = 3 };

enum class COLLECTTYPE { HANDGUN = 0, MACHINEGUN = 1, CAR = 2 };

/// Where a currency page was opened from (reported to analytics).
enum class CHARGESHOWTYPE {
    DIRECT = 0,
    EQUIPMENT = 1,
    PACKREGULAR = 2,
    PACKLTO = 3,
    BUYHART = 4,
    BULLET = 5,
    GAMEKIT = 6,
    MENUKIT = 7,
    SLOT = 8,
    CLOTH = 9,
    LEVEL = 10
};

/// What a rewarded video grants in the city.
enum class VIDEOTYPE { HEALTHKIT = 0, TOOLKIT = 1, HANDGUNBULLET = 2, MACHINEGUNBULLET = 3 };

/// Kind of gun.
enum class GUNNAME { HANDGUN = 0, MACHINEGUN = 1, NONE = 2 };

/// Sound and music ids.
enum class AudioType {
    // Zero is a real id, so a value-initialised AudioType names MENU and not NONE.
    MENU = 0,
    CITY = 1,
    BUTTON1 = 2,
    BUTTON2 = 3,
    GET_ITEM = 4,
    UPGRADE = 5,
    NUM_ROLL = 6,
    PICK_ITEM = 7,
    PICK_CASH = 8,
    HANDGUN = 9,
    // A different id from AIMACHINEGUN (29), and spelled with an underscore, unlike MACHINEGUN in
    // the other enumerations; a lookup by text must use this form.
    MACHINE_GUN = 10,
    ENGINE = 11,
    THROTTE = 12,
    BRAKE = 13,
    HIT_HUMAN = 14,
    HIT_CAR = 15,
    HIT_WALL = 16,
    SLOT_STICK = 17,
    SLOT_ROLL = 18,
    SLOT_STOP = 19,
    COUNT_DOWN = 20,
    STAR = 21,
    EXPLODE = 22,
    RELOAD = 23,
    CAR_LAUNCH = 24,
    PAUSE = 25,
    // The CAR_HIT ids run car, human, wall, while HIT_HUMAN, HIT_CAR and HIT_WALL (14 to 16) run
    // human, car, wall. A fixed offset therefore does not pair them: HIT_HUMAN + 12 is 26, which
    // is CAR_HIT_CAR.
    CAR_HIT_CAR = 26,
    CAR_HIT_HUMAN = 27,
    CAR_HIT_WALL = 28,
    AIMACHINEGUN = 29,
    // Lies inside the list, not at its end: ids 31 to 39 follow, so a loop that stops at NONE
    // misses nine of them.
    NONE = 30,
    DRIVING = 31,
    FIGHTING = 32,
    PUNCH_PERSON = 33,
    STAR_LABEL = 34,
    MANPUNCHED = 35,
    WOMENPUNCHED = 36,
    MANSCREAM = 37,
    WOMENSCREAM = 38,
    // The highest id; as numbering starts at 0, a table indexed by AudioType needs 40 places,
    // counting the one for NONE.
    CARALARM = 39
};

/// Position of the host's banner view.
enum class FeatureViewPosType {
    MIDDLE = 0,
    LEFT = 1,
    RIGHT = 2,
    MIDDLE_LONG = 3,
    MIDDLE_LONG_SMALL_PHONE = 4
};

/// The enumeration's own name of a mode ("GUNKILLING"), as the best-score keys spell it; the number for a
/// value without a name.
std::string gameModeName(GAMEMODE m);

}  // namespace city

// The tables stand outside namespace city, hence the full city:: names. The text in each row
// equals the enumerator's own name, which gameModeName relies on to return that name. A value
// paired with another value's text would still compile, so check both halves of a new row.
ENG_ENUM(city::GAMEMODE, {city::GAMEMODE::NORMAL, "NORMAL"}, {city::GAMEMODE::DRIVING0, "DRIVING0"},
         {city::GAMEMODE::DELIVER, "DELIVER"}, {city::GAMEMODE::SURVIVAL, "SURVIVAL"},
         {city::GAMEMODE::SLOT, "SLOT"}, {city::GAMEMODE::GUNKILLING, "GUNKILLING"},
         {city::GAMEMODE::CARKILLING, "CARKILLING"}, {city::GAMEMODE::EMPTY, "EMPTY"},
         {city::GAMEMODE::SKILLDRIVING, "SKILLDRIVING"}, {city::GAMEMODE::ROBCAR, "ROBCAR"},
         {city::GAMEMODE::FIGHTING, "FIGHTING"}, {city::GAMEMODE::ROBMOTOR, "ROBMOTOR"},
         {city::GAMEMODE::COUNT, "COUNT"})
ENG_ENUM(city::GAMEUISTATE, {city::GAMEUISTATE::NORMAL, "NORMAL"}, {city::GAMEUISTATE::PAUSE, "PAUSE"},
         {city::GAMEUISTATE::SETTING, "SETTING"}, {city::GAMEUISTATE::TASKCHECK, "TASKCHECK"},
         {city::GAMEUISTATE::ENDMISSION, "ENDMISSION"}, {city::GAMEUISTATE::SLOT, "SLOT"},
         {city::GAMEUISTATE::BUYCASH, "BUYCASH"}, {city::GAMEUISTATE::BUYGOLD, "BUYGOLD"},
         {city::GAMEUISTATE::MAP, "MAP"}, {city::GAMEUISTATE::DEAD, "DEAD"}, {city::GAMEUISTATE::ADD, "ADD"},
         {city::GAMEUISTATE::LEVELUP, "LEVELUP"}, {city::GAMEUISTATE::RATE, "RATE"},
         {city::GAMEUISTATE::NONE, "NONE"}, {city::GAMEUISTATE::BUYHART, "BUYHART"},
         {city::GAMEUISTATE::BUYKIT, "BUYKIT"})
ENG_ENUM(city::MENUUISTATE, {city::MENUUISTATE::MAINPAGE, "MAINPAGE"},
         {city::MENUUISTATE::SETTINGPAGE, "SETTINGPAGE"},
         {city::MENUUISTATE::DAILYBOUNSEPAGE, "DAILYBOUNSEPAGE"},
         {city::MENUUISTATE::CHARACTERPAGE, "CHARACTERPAGE"},
         {city::MENUUISTATE::ACHIEVEMENTPAGE, "ACHIEVEMENTPAGE"},
         {city::MENUUISTATE::COLLECTINGPAGE, "COLLECTINGPAGE"}, {city::MENUUISTATE::PACKSPAGE, "PACKSPAGE"},
         {city::MENUUISTATE::HANDGUNPAGE, "HANDGUNPAGE"},
         {city::MENUUISTATE::MACHINEGUNPAGE, "MACHINEGUNPAGE"},
         {city::MENUUISTATE::VECHICLESPAGE, "VECHICLESPAGE"}, {city::MENUUISTATE::ITEMSPAGE, "ITEMSPAGE"},
         {city::MENUUISTATE::BUYCASHPAGE, "BUYCASHPAGE"}, {city::MENUUISTATE::BUYGOLDPAGE, "BUYGOLDPAGE"},
         {city::MENUUISTATE::SALEPAGE, "SALEPAGE"}, {city::MENUUISTATE::EXITPAGE, "EXITPAGE"},
         {city::MENUUISTATE::CLAIMPAGE, "CLAIMPAGE"}, {city::MENUUISTATE::DAILYTASKPAGE, "DAILYTASKPAGE"},
         {city::MENUUISTATE::BUYHARTPAGE, "BUYHARTPAGE"})
ENG_ENUM(city::PLAYERSTATE, {city::PLAYERSTATE::NORMAL, "NORMAL"}, {city::PLAYERSTATE::HANDGUN, "HANDGUN"},
         {city::PLAYERSTATE::MACHINEGUN, "MACHINEGUN"}, {city::PLAYERSTATE::CAR, "CAR"},
         {city::PLAYERSTATE::FIGHT, "FIGHT"}, {city::PLAYERSTATE::DIE, "DIE"},
         {city::PLAYERSTATE::RAGDOLL, "RAGDOLL"})
ENG_ENUM(city::AISTATE, {city::AISTATE::IDLE, "IDLE"}, {city::AISTATE::WALK, "WALK"},
         {city::AISTATE::RUN, "RUN"}, {city::AISTATE::ATTACK, "ATTACK"}, {city::AISTATE::DAMAGED, "DAMAGED"},
         {city::AISTATE::DIE, "DIE"}, {city::AISTATE::RUNAWAY, "RUNAWAY"}, {city::AISTATE::AFRAID, "AFRAID"},
         {city::AISTATE::PUNCHED, "PUNCHED"}, {city::AISTATE::FIGHTREADY, "FIGHTREADY"},
         {city::AISTATE::PUNCH, "PUNCH"}, {city::AISTATE::MACHINEGUN, "MACHINEGUN"},
         {city::AISTATE::DODGE, "DODGE"}, {city::AISTATE::HANDGUN, "HANDGUN"})
ENG_ENUM(city::NPCTYPE, {city::NPCTYPE::GANSTARWHITE_PUNCH, "GANSTARWHITE_PUNCH"},
         {city::NPCTYPE::GANSTARWHITE_HG, "GANSTARWHITE_HG"},
         {city::NPCTYPE::GANSTARBLACK_PUNCH, "GANSTARBLACK_PUNCH"},
         {city::NPCTYPE::GANSTARBLACK_HG, "GANSTARBLACK_HG"},
         {city::NPCTYPE::GANSTARBLACK_MG, "GANSTARBLACK_MG"},
         {city::NPCTYPE::GANSTARNAKED_PUNCH, "GANSTARNAKED_PUNCH"},
         {city::NPCTYPE::GANSTARNAKED_HG, "GANSTARNAKED_HG"},
         {city::NPCTYPE::GANSTARNAKED_MG, "GANSTARNAKED_MG"}, {city::NPCTYPE::POLICE1_HG, "POLICE1_HG"},
         {city::NPCTYPE::POLICE2_HG, "POLICE2_HG"}, {city::NPCTYPE::POLICE2_MG, "POLICE2_MG"},
         {city::NPCTYPE::NORMALBLACK_PUNCH, "NORMALBLACK_PUNCH"},
         {city::NPCTYPE::NORMALBLACK_HG, "NORMALBLACK_HG"}, {city::NPCTYPE::NORMALWHITE, "NORMALWHITE"},
         {city::NPCTYPE::NORMALWOMEN, "NORMALWOMEN"}, {city::NPCTYPE::NORMALWHITE2, "NORMALWHITE2"},
         {city::NPCTYPE::NORMALWOMEN2, "NORMALWOMEN2"})
ENG_ENUM(city::CARTYPE, {city::CARTYPE::NORMAILCAR, "NORMAILCAR"}, {city::CARTYPE::BLUESUV, "BLUESUV"},
         {city::CARTYPE::SUV, "SUV"}, {city::CARTYPE::SPORTSCAR, "SPORTSCAR"}, {city::CARTYPE::TAXI, "TAXI"},
         {city::CARTYPE::POLICECAR, "POLICECAR"}, {city::CARTYPE::MOTOR, "MOTOR"})
ENG_ENUM(city::CARCTRLTYPE, {city::CARCTRLTYPE::GRAVITY, "GRAVITY"}, {city::CARCTRLTYPE::BUTTON, "BUTTON"})
ENG_ENUM(city::ITEMTYPE, {city::ITEMTYPE::HANDGUN, "HANDGUN"}, {city::ITEMTYPE::MACHINEGUN, "MACHINEGUN"},
         {city::ITEMTYPE::CAR, "CAR"}, {city::ITEMTYPE::HEALTHKIT, "HEALTHKIT"},
         {city::ITEMTYPE::TOOLKIT, "TOOLKIT"}, {city::ITEMTYPE::HANDGUNBULLET, "HANDGUNBULLET"},
         {city::ITEMTYPE::MACHINEGUNBULLET, "MACHINEGUNBULLET"}, {city::ITEMTYPE::MONEY, "MONEY"})
ENG_ENUM(city::FALLINGOBJTYPE, {city::FALLINGOBJTYPE::MONEY, "MONEY"},
         {city::FALLINGOBJTYPE::HANDGUNBULLET, "HANDGUNBULLET"},
         {city::FALLINGOBJTYPE::MACHINEGUNBULLET, "MACHINEGUNBULLET"},
         {city::FALLINGOBJTYPE::HANDGUN, "HANDGUN"})
ENG_ENUM(city::COLLECTTYPE, {city::COLLECTTYPE::HANDGUN, "HANDGUN"},
         {city::COLLECTTYPE::MACHINEGUN, "MACHINEGUN"}, {city::COLLECTTYPE::CAR, "CAR"})
ENG_ENUM(city::CHARGESHOWTYPE, {city::CHARGESHOWTYPE::DIRECT, "DIRECT"},
         {city::CHARGESHOWTYPE::EQUIPMENT, "EQUIPMENT"}, {city::CHARGESHOWTYPE::PACKREGULAR, "PACKREGULAR"},
         {city::CHARGESHOWTYPE::PACKLTO, "PACKLTO"}, {city::CHARGESHOWTYPE::BUYHART, "BUYHART"},
         {city::CHARGESHOWTYPE::BULLET, "BULLET"}, {city::CHARGESHOWTYPE::GAMEKIT, "GAMEKIT"},
         {city::CHARGESHOWTYPE::MENUKIT, "MENUKIT"}, {city::CHARGESHOWTYPE::SLOT, "SLOT"},
         {city::CHARGESHOWTYPE::CLOTH, "CLOTH"}, {city::CHARGESHOWTYPE::LEVEL, "LEVEL"})
ENG_ENUM(city::VIDEOTYPE, {city::VIDEOTYPE::HEALTHKIT, "HEALTHKIT"}, {city::VIDEOTYPE::TOOLKIT, "TOOLKIT"},
         {city::VIDEOTYPE::HANDGUNBULLET, "HANDGUNBULLET"},
         {city::VIDEOTYPE::MACHINEGUNBULLET, "MACHINEGUNBULLET"})
ENG_ENUM(city::GUNNAME, {city::GUNNAME::HANDGUN, "HANDGUN"}, {city::GUNNAME::MACHINEGUN, "MACHINEGUN"},
         {city::GUNNAME::NONE, "NONE"})
ENG_ENUM(city::AudioType, {city::AudioType::MENU, "MENU"}, {city::AudioType::CITY, "CITY"},
         {city::AudioType::BUTTON1, "BUTTON1"}, {city::AudioType::BUTTON2, "BUTTON2"},
         {city::AudioType::GET_ITEM, "GET_ITEM"}, {city::AudioType::UPGRADE, "UPGRADE"},
         {city::AudioType::NUM_ROLL, "NUM_ROLL"}, {city::AudioType::PICK_ITEM, "PICK_ITEM"},
         {city::AudioType::PICK_CASH, "PICK_CASH"}, {city::AudioType::HANDGUN, "HANDGUN"},
         {city::AudioType::MACHINE_GUN, "MACHINE_GUN"}, {city::AudioType::ENGINE, "ENGINE"},
         {city::AudioType::THROTTE, "THROTTE"}, {city::AudioType::BRAKE, "BRAKE"},
         {city::AudioType::HIT_HUMAN, "HIT_HUMAN"}, {city::AudioType::HIT_CAR, "HIT_CAR"},
         {city::AudioType::HIT_WALL, "HIT_WALL"}, {city::AudioType::SLOT_STICK, "SLOT_STICK"},
         {city::AudioType::SLOT_ROLL, "SLOT_ROLL"}, {city::AudioType::SLOT_STOP, "SLOT_STOP"},
         {city::AudioType::COUNT_DOWN, "COUNT_DOWN"}, {city::AudioType::STAR, "STAR"},
         {city::AudioType::EXPLODE, "EXPLODE"}, {city::AudioType::RELOAD, "RELOAD"},
         {city::AudioType::CAR_LAUNCH, "CAR_LAUNCH"}, {city::AudioType::PAUSE, "PAUSE"},
         {city::AudioType::CAR_HIT_CAR, "CAR_HIT_CAR"}, {city::AudioType::CAR_HIT_HUMAN, "CAR_HIT_HUMAN"},
         {city::AudioType::CAR_HIT_WALL, "CAR_HIT_WALL"}, {city::AudioType::AIMACHINEGUN, "AIMACHINEGUN"},
         {city::AudioType::NONE, "NONE"}, {city::AudioType::DRIVING, "DRIVING"},
         {city::AudioType::FIGHTING, "FIGHTING"}, {city::AudioType::PUNCH_PERSON, "PUNCH_PERSON"},
         {city::AudioType::STAR_LABEL, "STAR_LABEL"}, {city::AudioType::MANPUNCHED, "MANPUNCHED"},
         {city::AudioType::WOMENPUNCHED, "WOMENPUNCHED"}, {city::AudioType::MANSCREAM, "MANSCREAM"},
         {city::AudioType::WOMENSCREAM, "WOMENSCREAM"}, {city::AudioType::CARALARM, "CARALARM"})
ENG_ENUM(city::FeatureViewPosType, {city::FeatureViewPosType::MIDDLE, "MIDDLE"},
         {city::FeatureViewPosType::LEFT, "LEFT"}, {city::FeatureViewPosType::RIGHT, "RIGHT"},
         {city::FeatureViewPosType::MIDDLE_LONG, "MIDDLE_LONG"},
         {city::FeatureViewPosType::MIDDLE_LONG_SMALL_PHONE, "MIDDLE_LONG_SMALL_PHONE"})

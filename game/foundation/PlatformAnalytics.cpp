/*
 * Forwards gameplay, shop and ad events from the game to the host through eng::HostBridge::call,
 * addressed by a text name. The events keep no state and return nothing, so a caller gets no sign
 * of whether anything went out. They may be raised in any order, and repeats are not filtered
 * here. The charge events can be raised directly or through OnChargeEvent, which turns a numeric
 * context into the matching method and hands its second argument on.
 */
#include "game/foundation/Platform.h"

#include "engine/host/HostBridge.h"

namespace city {

// Each event calls the host method of exactly its own name with its integers; nothing without a host.

void Platform::flurryEvent_onClickKestuAddMoneyAds() {
    // The name is plain text, so the compiler cannot check it against the host. Renaming an event
    // means changing the method, this string and the host's method together; the same holds for
    // the events below.
    if (hasHost()) eng::HostBridge::call("flurryEvent_onClickKestuAddMoneyAds");
}
void Platform::flurryEvent_onClickKestuAddHealthKitAds() {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onClickKestuAddHealthKitAds");
}
void Platform::flurryEvent_onClickKestuAddBulletAds() {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onClickKestuAddBulletAds");
}
// The integers go out as type, then id, like the other task events. Both are int, so a swapped
// pair would compile and be reported under the wrong task.
void Platform::flurryEvent_onTaskStart(int type, int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onTaskStart", type, id);
}
// Whether this is a first win is the caller's decision: nothing here remembers earlier wins, so a
// second call for the same task is sent again.
void Platform::flurryEvent_onTaskFirstWin(int type, int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onTaskFirstWin", type, id);
}
void Platform::flurryEvent_onTaskWin(int type, int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onTaskWin", type, id);
}
void Platform::flurryEvent_onTask3Stars(int type, int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onTask3Stars", type, id);
}
void Platform::flurryEvent_onTaskFail(int type, int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onTaskFail", type, id);
}
void Platform::flurryEvent_onTaskQuit(int type, int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onTaskQuit", type, id);
}
void Platform::flurryEvent_onTaskPause(int type, int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onTaskPause", type, id);
}
void Platform::flurryEvent_onEquipmentHandGunPurchase(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentHandGunPurchase", id);
}
void Platform::flurryEvent_onEquipmentMachineGunPurchase(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentMachineGunPurchase", id);
}
void Platform::flurryEvent_onEquipmentCarPurchase(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentCarPurchase", id);
}
void Platform::flurryEvent_onEquipmentKitPurchase(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentKitPurchase", id);
}
void Platform::flurryEvent_onEquipmentCarGetPurchase(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentCarGetPurchase", id);
}
void Platform::flurryEvent_onEquipmentHandGunGetPurchase(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentHandGunGetPurchase", id);
}
void Platform::flurryEvent_onEquipmentMachineGunGetPurchase(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentMachineGunGetPurchase", id);
}
void Platform::flurryEvent_onEquipmentClothPurchase(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentClothPurchase", id);
}
void Platform::flurryEvent_onEquipmentLevelPurchase(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentLevelPurchase", id);
}
void Platform::flurryEvent_onEquipmentHandGunGetReward(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentHandGunGetReward", id);
}
void Platform::flurryEvent_onEquipmentMachineGunGetReward(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentMachineGunGetReward", id);
}
void Platform::flurryEvent_onEquipmentCarGetReward(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentCarGetReward", id);
}
// The level goes out as given, after the id. It is not compared with the saved level, so the
// callers have to agree on whether they pass the level before or after the upgrade.
void Platform::flurryEvent_onEquipmentHandGunUpgrade(int id, int level) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentHandGunUpgrade", id, level);
}
void Platform::flurryEvent_onEquipmentMachineGunUpgrade(int id, int level) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentMachineGunUpgrade", id, level);
}
void Platform::flurryEvent_onEquipmentCarUpgrade(int id, int level) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onEquipmentCarUpgrade", id, level);
}
void Platform::flurryEvent_onPackBuyRegular(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onPackBuyRegular", id);
}
void Platform::flurryEvent_onPackBuyLTO(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onPackBuyLTO", id);
}
void Platform::flurryEvent_onLTOLevel(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onLTOLevel", id);
}
void Platform::flurryEvent_onMoreGameClick() {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onMoreGameClick");
}
void Platform::flurryEvent_onDailyBonus(int id) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onDailyBonus", id);
}
void Platform::flurryEvent_onAdsShow() {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onAdsShow");
}
// When called by OnChargeEvent, the type received here is that method's style. Its own type has by
// then been used up in choosing this event, and the same goes for the other charge events.
void Platform::flurryEvent_onChargeDirect(int type) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onChargeDirect", type);
}
void Platform::flurryEvent_onChargeEquipment(int type) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onChargeEquipment", type);
}
void Platform::flurryEvent_onChargePackRegular(int type) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onChargePackRegular", type);
}
void Platform::flurryEvent_onChargePackLTO(int type) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onChargePackLTO", type);
}
void Platform::flurryEvent_onChargeBullet(int type) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onChargeBullet", type);
}
void Platform::flurryEvent_onChargeSlot(int type) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onChargeSlot", type);
}
void Platform::flurryEvent_onChargeBuyHart(int type) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onChargeBuyHart", type);
}
void Platform::flurryEvent_onChargeGameKit(int type) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onChargeGameKit", type);
}
void Platform::flurryEvent_onChargeMenuKit(int type) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onChargeMenuKit", type);
}
void Platform::flurryEvent_onChargeCloth(int type) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onChargeCloth", type);
}
void Platform::flurryEvent_onChargeLevel(int type) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onChargeLevel", type);
}
void Platform::flurryEvent_onTutorialState(int index) {
    if (hasHost()) eng::HostBridge::call("flurryEvent_onTutorialState", index);
}

// Maps a charge context from 0 to 10 to one of the charge events and passes style on as its single
// argument. For example, OnChargeEvent(4, 2) reaches flurryEvent_onChargeBuyHart(2), which calls
// the host method of that name with 2. The host check stays inside the events, so it is not needed
// here.
void Platform::OnChargeEvent(int type, int style) {
    switch (type) {
        case 0:
            flurryEvent_onChargeDirect(style);
            break;
        case 1:
            flurryEvent_onChargeEquipment(style);
            break;
        case 2:
            flurryEvent_onChargePackRegular(style);
            break;
        case 3:
            flurryEvent_onChargePackLTO(style);
            break;
        // The numbers do not follow the order of the definitions above: 4 is BuyHart and 5 is
        // Bullet, though Bullet is defined first. Callers pass these as bare ints, so renumbering
        // would report charges under another event without any error.
        case 4:
            flurryEvent_onChargeBuyHart(style);
            break;
        case 5:
            flurryEvent_onChargeBullet(style);
            break;
        case 6:
            flurryEvent_onChargeGameKit(style);
            break;
        case 7:
            flurryEvent_onChargeMenuKit(style);
            break;
        case 8:
            flurryEvent_onChargeSlot(style);
            break;
        case 9:
            flurryEvent_onChargeCloth(style);
            break;
        case 10:
            flurryEvent_onChargeLevel(style);
            break;
        default:
            break;  // no such context: nothing is sent
    }
}

}  // namespace city

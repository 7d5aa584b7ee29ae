/*
 * Turns the player's touch into a saved, counted and announced pick-up. onTriggerBegin filters the
 * contact, Take does the bookkeeping and asks for a delayed recycle, and DelayRecycle passes the
 * object to the pool. eatFlag is up between those two steps, so further contacts in the meantime
 * count nothing. The taken flags and the totals live in GlobalInf, shared by the pieces of a
 * collection.
 */
#include "game/city/CollectingObject.h"

#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Contact.h"
#include "engine/render/View.h"
#include "engine/ui/TextWidget.h"
#include "game/city/BlockDateNew.h"
#include "game/city/CollectingObjPool.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/DialogUIController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/PickLabelController.h"

namespace city {

ENG_REGISTER(CollectingObject)

void CollectingObject::reflect(eng::Reflect<CollectingObject>& r) {
    // DelayRecycle is listed under the same name that after and cancelAfter use below.
    r.field("type", &CollectingObject::type)
        .field("index", &CollectingObject::index)
        .field("obj", &CollectingObject::obj)
        .field("label", &CollectingObject::label)
        .field("box", &CollectingObject::box)
        .method("DelayRecycle", &CollectingObject::DelayRecycle);
}

void CollectingObject::onEnabled() {
    eng::Node* o = obj.get();
    if (!o) return;
    // The first enabling records the authored pose, before a pick-up clip has run on it. Later
    // ones stop the clips first and then restore that pose, so that a clip still playing does not
    // move it again.
    if (!objPoseKept_) {
        objPos_ = o->localPos();
        objScale_ = o->localScale();
        objPoseKept_ = true;
        return;
    }
    if (auto* p = o->find<eng::ClipPlayer>()) p->stopAll();
    o->setLocalPos(objPos_);
    o->setLocalScale(objScale_);
}

void CollectingObject::onDisabled() {
    // A recycle asked for in this life must not reach the piece's next placing.
    cancelAfter("DelayRecycle");
}

void CollectingObject::onFrame() {
    eng::View* cam = eng::View::primary();
    // Only the yaw follows the camera, so the label stays upright: a camera yaw of 30 gives the
    // label 210.
    if (cam && label) label->setEuler(eng::vec3(0.f, cam->node()->euler().y + 180.f, 0.f));
}

void CollectingObject::onTriggerBegin(const eng::TriggerHit& hit) {
    eng::Node* other = hit.otherNode.get();
    if (!other || eatFlag || !isLive()) return;
    // The layer numbers are looked up once and then shared by all pieces.
    static const int player = eng::layerOf("Player");
    static const int playerCar = eng::layerOf("PlayerCar");
    if (other->layer() != player && other->layer() != playerCar) return;
    Take();
}

void CollectingObject::Take() {
    if (AudioController* a = AudioController::instance.get()) a->play(AudioType::PICK_ITEM);
    std::vector<int>* data = nullptr;
    int* count = nullptr;
    int size = 0;
    const char* key = nullptr;
    const char* text = nullptr;
    // Gathers what differs between the collections. For another type data stays null, and saving,
    // counting and the label are skipped together.
    switch (type) {
        case COLLECTTYPE::HANDGUN:
            data = &GlobalInf::collectHandGunData;
            count = &GlobalInf::collectHandGunNum;
            size = GlobalDefine::COLLECT_HAND_GUN_MAXNUM;
            key = "CollectingHandGunData";
            text = "CollectingHandGun:";
            break;
        case COLLECTTYPE::MACHINEGUN:
            data = &GlobalInf::collectMachineGunData;
            count = &GlobalInf::collectMachineGunNum;
            size = GlobalDefine::COLLECT_MACHINE_GUN_MAXNUM;
            key = "CollectingMachineGunData";
            text = "CollectingMachineGun:";
            break;
        case COLLECTTYPE::CAR:
            data = &GlobalInf::collectCarData;
            count = &GlobalInf::collectCarNum;
            size = GlobalDefine::COLLECT_CAR_MAXNUM;
            key = "CollectingCarData";
            text = "CollectingCar:";
            break;
    }
    if (data) {
        // The bound is the real length of the flag list; size only feeds the label text.
        if (index >= 0 && index < static_cast<int>(data->size())) {
            (*data)[static_cast<size_t>(index)] = 1;
            StoreDateController::SetCollectingListInfo(*data, key);
        } else {
            eng::Log::once("CollectingObject.index", "CollectingObject: piece " + std::to_string(index) +
                                                         " is outside its collection; not saved");
        }
        ++*count;
        // The counter is raised first, so the third hand gun piece reads "CollectingHandGun:3/"
        // followed by the size.
        ShowLabel(text + std::to_string(*count) + "/" + std::to_string(size));
    }
    if (blockData) {
        auto& list = blockData->enableCollectingList;
        // Walking backwards keeps erase from skipping entries: removing slot 1 of 3 moves slot 2
        // down, and that one has already been checked. The match is by type and index, so a second
        // entry for the same piece goes too. blockData is a plain pointer, so the block must still
        // exist at the touch.
        for (size_t i = list.size(); i-- > 0;) {
            CollectingObject* c = list[i].get();
            if (c && c->type == type && c->index == index) list.erase(list.begin() + static_cast<long>(i));
        }
    }
    if (obj && !GlobalDefine::smallPhoneFlag)
        if (auto* p = obj->find<eng::ClipPlayer>()) p->play("EatCollectingObjAnima");
    // The wait is timed here and not by the clip, which small phones do not play.
    after("DelayRecycle", kRecycleDelay);
    eatFlag = true;
    // The tip opens for the first piece taken; the flag is set in memory and in the saved settings
    // so it does not come back.
    if (!GlobalInf::collectingTipsFlag) {
        OpenTipDialog();
        StoreDateController::SetPrefInt("CollectingTipsFlag", 1);
        GlobalInf::collectingTipsFlag = true;
    }
}

void CollectingObject::DelayRecycle() {
    // Lowered before the hand-over, so the piece can be taken again at its next placing.
    eatFlag = false;
    if (CollectingObjPool* pool = CollectingObjPool::instance.get()) pool->RecycleCollectingObj(this, type);
}

void CollectingObject::ShowLabel(const std::string& text) {
    // Kept even when there is no label on screen to show it.
    lastLabel = text;
    GameUIController* ui = GameUIController::instance.get();
    PickLabelController* pick = ui ? ui->pickLabel.get() : nullptr;
    if (!pick) return;
    if (pick->label) pick->label->setText(text);
    pick->Reset(node()->pos());
}

void CollectingObject::OpenTipDialog() {
    GameUIController* ui = GameUIController::instance.get();
    if (ui && ui->dialogUIController) ui->dialogUIController->Reset();
}

}  // namespace city

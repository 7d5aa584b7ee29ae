/*
 * Builds each group's person and ragdoll in a short-lived engine world, turns them into template
 * text and writes the files together with the ragdoll pool. Main sets the resource roots and
 * proves that every material exists before it builds anything, because PersonText finds the skin
 * through those roots. The person's model and the ragdoll both come from buildRig and AddRigDraw,
 * which keeps their bones in one order. The table of Groups drives every step, so the pool's
 * entries and the ragdoll files share their names.
 */
#include "authoring/bake/NpcBake.h"

#include "authoring/bake/NpcLooks.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "authoring/clipgen/ClipGen.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/Rig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/CapsuleShape.h"
#include "engine/physics/SwingJoint.h"
#include "engine/render/RigDraw.h"
#include "engine/render/ShadingAsset.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneIo.h"
#include "game/ai/AIController.h"
#include "game/ai/AIMovementMotor.h"
#include "game/city/RagDollPool.h"
#include "game/player/HealthController.h"

namespace city::bake {

// Built on the first call and kept for the life of the process, so references to its rows stay
// valid. The four flags stand in the order attack, police, fightBack, handGun: Police1 with false,
// true, false, true is a policeman with a hand gun who neither attacks nor fights back by flag;
// 1.02 is its scale and 1 its ornament count.
const std::vector<NpcBake::Group>& NpcBake::Groups() {
    using T = NPCTYPE;
    static const std::vector<Group> g = {
        {"NormalWhite", "normalWhite", int(T::NORMALWHITE), false, false, false, false, 1.f, 3},
        {"NormalWomen", "normalWomen", int(T::NORMALWOMEN), false, false, false, false, 0.94f, 2},
        {"NormalBlack", "normalBlack", int(T::NORMALBLACK_PUNCH), false, false, true, false, 1.02f, 2},
        {"GanstarWhite", "ganstarWhite", int(T::GANSTARWHITE_PUNCH), true, false, false, false, 1.03f, 1},
        {"GanstarBlack", "ganstarBlack", int(T::GANSTARBLACK_PUNCH), true, false, false, false, 1.05f, 1},
        {"GanstarNaked", "ganstarNaked", int(T::GANSTARNAKED_PUNCH), true, false, false, false, 1.06f, 0},
        {"Police1", "police1", int(T::POLICE1_HG), false, true, false, true, 1.02f, 1},
        {"Police2", "police2", int(T::POLICE2_HG), false, true, false, true, 1.05f, 0},
        {"NormalWhite2", "normalWhite2", int(T::NORMALWHITE2), false, false, false, false, 0.98f, 3},
        {"NormalWomen2", "normalWomen2", int(T::NORMALWOMEN2), false, false, false, false, 0.92f, 2}};
    return g;
}

namespace {

// The ragdoll's bodies: bone and mass (the rest of the bones ride on these).
struct RagBody {
    const char* bone;
    float mass;
};
// A bone must stand after the listed bones above it. RagdollText searches for a body above while
// it is still adding them, so a bone listed too early would be joined to one further up or to
// none. The masses add up to 61, against 70 for the person's single body.
constexpr RagBody kRagBodies[] = {{"Hips", 12.f},     {"Chest", 15.f},    {"Head", 5.f},
                                  {"UpperArmL", 2.f}, {"UpperArmR", 2.f}, {"ForeArmL", 1.5f},
                                  {"ForeArmR", 1.5f}, {"ThighL", 7.f},    {"ThighR", 7.f},
                                  {"ShinL", 4.f},     {"ShinR", 4.f}};

// Looks the bone up by its full path in the rig, so buildRig must have run on the model first.
eng::Node* Bone(eng::Node* model, const char* bone) {
    return model->findPath(eng::rigPath(bone));
}

const std::vector<std::string>& CharacterClipPaths() {
    // Generating the clips takes a while: once per process is enough.
    static const std::vector<std::string> out = [] {
        std::vector<std::string> o;
        for (const auto& g : clipgen::characterClips()) o.push_back(g.resPath);
        return o;
    }();
    return out;
}

std::string Write(eng::Node* root, const std::string& name) {
    eng::WriteOptions opts;
    opts.kind = "template";
    opts.name = name;
    return eng::writeObjectsText({root}, opts);
}

// Returns 1 when the file was written, 0 when it already held this text and -1 on failure; callers
// test for below zero. An equal file is not opened for writing, so its modification time stays as
// it was.
int WriteIfChanged(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    // The error code only keeps this call from throwing; a folder that could not be made shows up
    // below, when the file fails to open.
    std::filesystem::create_directories(file.parent_path(), ec);
    {
        // The inner block closes the reader before the same file is opened for truncation. A file
        // that does not exist yet simply falls through to the write.
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            if (ss.str() == text) return 0;
        }
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        eng::Log::error(file.string() + ": cannot write");
        return -1;
    }
    return 1;
}

}  // namespace

std::string NpcBake::PersonText(const Group& g) {
    eng::Engine e;
    eng::World& w = e.world();
    eng::Node* root = w.create(g.name);
    root->setOwnActive(false);
    root->setLayer(std::string_view("AI"));
    auto* body = root->add<eng::Body>();
    body->setMass(70.f);
    auto* capsule = root->add<eng::CapsuleShape>();
    capsule->setRadius(0.3f);
    capsule->setHeight(1.8f);
    // Half of the height 1.8 is 0.9, so the root's origin lies at the feet and not in the middle
    // of the body.
    capsule->setCentre(eng::vec3(0.f, 0.9f, 0.f));
    auto* health = root->add<HealthController>();
    auto* motor = root->add<AIMovementMotor>();
    motor->snappyness = 20.f;
    auto* ai = root->add<AIController>();
    // The aim point hangs from the root, not from the model, so the group's scale does not move
    // it.
    eng::Node* aim = w.create("FireTarget", root);
    aim->setLocalPos(eng::vec3(0.f, 1.3f, 0.f));
    eng::Node* model = w.create("Model", root);
    // Only the drawn figure is scaled. The capsule keeps its size for all groups, from 0.92 to
    // 1.06.
    model->setLocalScale(eng::vec3(g.scale));
    // The bones have to exist before the drawn parts, the bone references and the ornaments below,
    // which all look them up by path.
    eng::buildRig(*model);
    AddRigDraw(model);
    // One material covers the whole figure; the fade-in swaps it for the pool's copy and back.
    eng::Shading* skin = eng::ShadingAsset::get(SkinMaterial(g));
    model->find<eng::RigDraw>()->shading = skin;
    ai->skinNormalMat = skin;
    // The player sits on the model node itself. NpcChecks takes the node of anima as the model
    // when it compares child orders, so moving the player would break that check.
    auto* clips = model->add<eng::ClipPlayer>();
    clips->clipPaths = CharacterClipPaths();

    ai->type = static_cast<NPCTYPE>(g.type);
    ai->attackFlag = g.attack;
    ai->policeFlag = g.police;
    ai->fightBackFlag = g.fightBack;
    ai->handGunFlag = g.handGun;
    ai->fireTarget = aim;
    ai->waist = Bone(model, "Waist");
    ai->neck = Bone(model, "Neck");
    ai->rootBone = Bone(model, "Hips");
    ai->healthCtl = health;
    ai->anima = clips;
    ai->visableRander = model;
    ai->skinObj = model;
    ai->moveMotor = motor;
    ai->intervalTime = 1.f;
    ai->GunStartFireSqrDistance = 400.f;
    ai->aiDetectLayer =
        eng::LayerMask::of({"BUILDING", "Items", "Car", "PlayerCar", "PlayerWall", "OutSideWall"});
    ai->aiRunStateDetectLayer = eng::LayerMask::of({"BUILDING", "Car", "OutSideWall"});
    // Ornaments come after the rig is built, so they stand behind the bones' own children and
    // shift no index. The ragdoll has none of them and its poses still match.
    AddOrnaments(w, model, g.ornaments, ai->ornaments);

    ai->idleState.animaClip = {"idle0", "idle1"};
    ai->walkState.animaClip = {"walk"};
    ai->walkState.speed = 1.3f;
    ai->runState.animaClip = {"run"};
    ai->runState.speed = 5.f;
    ai->runawayState.animaClip = {"runaway"};
    ai->runawayState.speed = 5.5f;
    ai->afraidState.animaClip = {"afraid"};
    ai->shottedState.animaClip = {"shotted0", "shotted1"};
    ai->dieState.animaClip = {"die0", "die1"};
    // NpcChecks demands at least three clips here, but only one each for shottedState and
    // dieState.
    ai->punchedState.animaClip = {"punched0", "punched1", "punched2"};
    ai->punchLeftState.animaClip = {"punchLeft"};
    ai->punchRightState.animaClip = {"punchRight"};
    ai->punchLeftState.punchInterval = ai->punchRightState.punchInterval = 0.6f;
    FightReadyState& f = ai->fightReadyState;
    f.animaClip = {"fightReady"};
    f.leftPunchClip = "punchLeft";
    f.rightPunchClip = "punchRight";
    f.boxingWalkClip = "fightWalk";
    f.boxingRunClip = "boxingRun";
    f.boxingWalkSpeed = 1.5f;
    f.boxingRunSpeed = 4.5f;
    f.leftInterval = 0.8f;
    f.rightInterval = 0.9f;
    f.hitRate = 6.f;
    HandGunState& h = ai->handGunState;
    h.animaClip = {"handGunIdle"};
    h.handGunShotClip = "handGunShot";
    h.handGunReloadClip = "handGunReload";
    h.handGunParent = Bone(model, "HandGunSocket");
    MachineGunState& m = ai->machineGunState;
    m.animaClip = {"machineGunAimIdle"};
    m.machineGunShotClip = "machineGunShot";
    m.machineGunReloadClip = "machineGunReload";
    m.machineGunParent = Bone(model, "RifleSocket");
    m.shottedInterval = 0.4f;
    DodgeState& d = ai->dodgeState;
    d.dodgeLeft = {"dodgeLeft0", "dodgeLeft1"};
    d.dodgeRight = {"dodgeRight0", "dodgeRight1"};
    d.waitTime = 0.1f;
    d.moveTime = 0.6f;
    d.moveSpeed = 4.f;
    d.endTime = 1.f;
    return Write(root, g.name);
}

std::string NpcBake::RagdollText(const Group& g) {
    eng::Engine e;
    eng::World& w = e.world();
    // The same node as the person's model, with the same children in the same order, so poses copy by index.
    eng::Node* root = w.create("Model");
    root->setOwnActive(false);
    root->setLocalScale(eng::vec3(g.scale));
    eng::buildRig(*root);
    AddRigDraw(root);
    // Hips comes first, when no other body exists, so it finds nothing to join and gets no joint.
    for (size_t i = 0; i < std::size(kRagBodies); ++i) {
        eng::Node* b = Bone(root, kRagBodies[i].bone);
        // Bones without a body of their own take the layer from the body bone they hang under.
        b->setLayerTree(eng::layerOf("Ragdoll"));
        auto* body = b->add<eng::Body>();
        body->setMass(kRagBodies[i].mass);
        // A bone may carry several parts and gets a box for each, with the centre and size
        // AddRigDraw draws, so the collision matches the picture. The string_view makes the
        // comparison go by text and not by pointer.
        for (const eng::RigPart& p : eng::rigParts())
            if (std::string_view(p.bone) == kRagBodies[i].bone) {
                auto* box = b->add<eng::BoxShape>();
                box->setSize(p.size);
                box->setCentre(p.centre);
            }
        // Joined to the nearest body above it.
        for (eng::Node* up = b->parent(); up && up != root; up = up->parent())
            if (eng::Body* pb = up->find<eng::Body>()) {
                auto* j = b->add<eng::SwingJoint>();
                j->connected = pb;
                j->swing1 = j->swing2 = 60.f;
                j->lowTwist = -30.f;
                j->highTwist = 30.f;
                // Without the break the bone would also be tied to every body further up.
                break;
            }
    }
    // The root lies above the body bones, so the calls in the loop did not reach it.
    root->setLayer(eng::layerOf("Ragdoll"));
    return Write(root, std::string(g.name) + "Ragdoll");
}

std::string NpcBake::RagDollPoolText() {
    // The pool refers to the ragdoll files by path; the lists start empty and each group's count at 1.
    std::string f;
    // For NormalWhite this gives "normalWhitePreferb": {"tmpl": "NPCRagdoll/NormalWhite"}. The key
    // has to match the field of RagDollPool with its spelling, and names go in unescaped, so they
    // must hold no quotes or backslashes.
    for (const Group& g : Groups()) {
        if (!f.empty()) f += ", ";
        f += "\"" + std::string(g.poolKey) + "Preferb\": {\"tmpl\": \"NPCRagdoll/" + g.name + "\"}";
    }
    return "{\"format\": 1, \"kind\": \"template\", \"name\": \"RagDollPool\",\n \"nodes\": [{\"id\": 1, "
           "\"name\": \"RagDollPool\", \"comps\": [{\"id\": 2, \"type\": \"RagDollPool\", \"f\": {" +
           f + "}}]}]}\n";
}

std::string NpcBake::SkinMaterial(const Group& g) {
    return std::string("Mat/NPC/") + g.name;
}

// For NormalWhite the two paths are "Mat/NPC/NormalWhite" and "Mat/NPC/NormalWhiteAppear".
std::string NpcBake::AppearMaterial(const Group& g) {
    return SkinMaterial(g) + "Appear";
}

int NpcBake::Main(const std::string& outDir, const std::string& assetsDir) {
    const std::vector<std::string> roots = {outDir, assetsDir};
    // Setting the roots empties the resource cache, so it is done only when they differ.
    if (eng::res().roots() != roots) eng::res().setRoots(roots);
    // All materials are checked before the first file is written. Otherwise a missing one would
    // leave persons on disk without a skin, since PersonText does not report it.
    for (const Group& g : Groups())
        for (const std::string& m : {SkinMaterial(g), AppearMaterial(g)})
            if (!eng::ShadingAsset::get(m)) {
                eng::Log::error((std::filesystem::path(assetsDir) / (m + ".mat.json")).string() +
                                ": the material of the persons " + g.name + " is missing");
                return 1;
            }
    const std::filesystem::path t = std::filesystem::path(outDir) / "templates";
    // The first failed write ends the run with 1, and files written up to then stay. A result of
    // 0, for an unchanged file, counts as success.
    for (const Group& g : Groups()) {
        if (WriteIfChanged(t / "NPC" / (std::string(g.name) + ".json"), PersonText(g)) < 0) return 1;
        if (WriteIfChanged(t / "NPCRagdoll" / (std::string(g.name) + ".json"), RagdollText(g)) < 0) return 1;
    }
    if (WriteIfChanged(t / "BigPhoneItem" / "RagDollPool.json", RagDollPoolText()) < 0) return 1;
    return 0;
}

}  // namespace city::bake

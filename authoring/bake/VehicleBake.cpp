/*
 * Turns the vehicle list of the assets into one template file per vehicle, so a car or motorbike
 * is described by a few numbers instead of a hand-made node tree. Main parses the list and passes
 * its entries to Make, which checks the entry, builds the node tree in memory and returns the
 * document that Main then writes. Inside Make a Builder hands out the ids; they are reserved
 * before the parts that refer to them exist, because components point at each other in both
 * directions. Sizes are derived from the width, height, length and wheel radius, while omitted
 * tuning values take defaults that often differ between car and bike.
 */
#include "authoring/bake/VehicleBake.h"
#include "authoring/bake/TemplateFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"

namespace city::bake {

namespace {

using eng::Json;

// Four decimals are plenty for sizes and keep the files readable.
double rd(float v) {
    // The float is widened before rounding, which also removes its binary tail: 0.35f widens to
    // about 0.34999999, times 1e4 rounds to 3500, and 0.35 is written. Magnitudes below 0.00005
    // come out as 0.
    return std::round(static_cast<double>(v) * 1e4) / 1e4;
}

Json vec(float x, float y, float z) {
    return Json::array({rd(x), rd(y), rd(z)});
}

// A missing key and a value of the wrong type are treated alike: both give the fallback without a
// fault. A speed written as the string "120" therefore counts as not given.
float num(const Json& spec, const char* key, float fallback) {
    auto it = spec.find(key);
    return it != spec.end() && it->is_number() ? it->get<float>() : fallback;
}

// Builds one template: node and component ids are handed out in order, so the same list gives the same file.
class Builder {
  public:
    // One counter serves nodes and components, so a ref needs only the number to be unambiguous.
    // An extra id() call early in Make shifts the ids that follow it.
    int next = 1;
    int id() { return next++; }

    // The "pos" key is left out when no position is passed, rather than written as null.
    static Json node(int id, const std::string& name, Json pos = nullptr) {
        Json n = Json::object();
        n["id"] = id;
        n["name"] = name;
        if (!pos.is_null()) n["pos"] = std::move(pos);
        return n;
    }
    static Json comp(int id, const char* type, Json f = Json::object()) {
        return Json{{"id", id}, {"type", type}, {"f", std::move(f)}};
    }
    static Json ref(int id) { return Json{{"ref", id}}; }
    // The child is moved in, so it has to be complete by now; later changes to the caller's
    // variable do not reach the tree. The "children" key first appears with the first child, so
    // leaf nodes carry none.
    static void add(Json& parent, Json child) {
        if (!parent.contains("children")) parent["children"] = Json::array();
        parent["children"].push_back(std::move(child));
    }
    static void addComp(Json& n, Json c) {
        if (!n.contains("comps")) n["comps"] = Json::array();
        n["comps"].push_back(std::move(c));
    }
    /// A painted box or cylinder mesh under parent.
    int mesh(Json& parent, const std::string& name, const char* meshName, Json pos, Json scale, Json colour,
             Json euler = nullptr) {
        // Three ids are used up, in this order: the node, its MeshDraw and its VehiclePaint. The
        // node's id is returned so that callers can refer to the mesh, as the driver data does
        // with the tyres.
        const int nodeId = id();
        Json n = node(nodeId, name, std::move(pos));
        n["scale"] = std::move(scale);
        if (!euler.is_null()) n["euler"] = std::move(euler);
        addComp(n, comp(id(), "MeshDraw", Json{{"mesh", meshName}}));
        addComp(n, comp(id(), "VehiclePaint", Json{{"colour", std::move(colour)}}));
        add(parent, std::move(n));
        return nodeId;
    }
};

double rdNum(const Json& spec, const char* key, float fallback) {
    return rd(num(spec, key, fallback));
}

// Two keys on the straight line from (-1, -1) to (1, 1), so the input range includes negative
// values, unlike the ease curve, which covers 0 to 1.
Json curveLinear() {
    return Json{{"keys", Json::array({Json::array({-1, -1, 1, 1}), Json::array({1, 1, 1, 1})})}};
}
Json curveEase() {
    return Json{{"keys", Json::array({Json::array({0, 0, 0, 0}), Json::array({1, 1, 0, 0})})}};
}
Json curveTilt() {
    Json keys = Json::array();
    const float pts[5][2] = {{-1.f, -1.f}, {-0.5f, -0.7f}, {0.f, 0.f}, {0.5f, 0.7f}, {1.f, 1.f}};
    for (auto& p : pts) keys.push_back(Json::array({rd(p[0]), rd(p[1]), 1.2, 1.2}));
    return Json{{"keys", keys}};
}

// Only an array counts as a colour; anything else gives the fallback.
Json colourOf(const Json& spec, const char* key, Json fallback) {
    auto it = spec.find(key);
    return it != spec.end() && it->is_array() ? *it : fallback;
}

}  // namespace

// Returns the template document, or nullopt with error set to a message that starts with the
// vehicle's path once that is known. The range checks come before the first id is handed out, so a
// rejected entry leaves no half-built result. Nodes are built first and the root's components
// last, when the ids they refer to are known.
std::optional<eng::Json> VehicleBake::Make(const eng::Json& spec, std::string& error) {
    const std::string path = spec.value("path", std::string());
    if (path.empty()) {
        error = "a vehicle has no \"path\"";
        return std::nullopt;
    }
    // Any kind other than "motorbike" is built as a car, and so is an entry without a kind.
    const bool bike = spec.value("kind", std::string("car")) == "motorbike";
    const float maxSpeed = num(spec, "maxSpeed", 0.f);
    const float radius = num(spec, "wheelRadius", bike ? 0.33f : 0.35f);
    // Written as a negated comparison so that NaN fails as well as zero and negative numbers. An
    // omitted maxSpeed arrives here as 0 and is rejected, so the list has to give one.
    if (!(maxSpeed > 0.f)) {
        error = path + ": maxSpeed must be above 0";
        return std::nullopt;
    }
    if (!(radius > 0.f)) {
        error = path + ": the wheel radius must be above 0";
        return std::nullopt;
    }
    // Traffic and police vehicles carry the driver's data: a top speed in units per second and their kind.
    const std::string role = spec.value("role", std::string("player"));
    const bool ai = role == "traffic" || role == "police";
    const bool police = role == "police";
    if (role != "player" && !ai) {
        error = path + ": role must be \"player\", \"traffic\" or \"police\"";
        return std::nullopt;
    }
    // Required for traffic and police only; a player vehicle may leave it out, and a value given
    // there is not used.
    const float aiMaxSpeed = num(spec, "aiMaxSpeed", 0.f);
    // The conversion drops decimals, so 4.9 becomes 4 before the range check.
    const int carIndex = static_cast<int>(num(spec, "carIndex", bike ? 5.f : 0.f));
    if (ai && !(aiMaxSpeed > 0.f)) {
        error = path + ": aiMaxSpeed must be above 0";
        return std::nullopt;
    }
    // The range 0 to 7 holds for every role, but the match between index and kind is enforced for
    // traffic only. A traffic car with index 5 is refused, while a police car with index 5 passes.
    if (carIndex < 0 || carIndex > 7 || (ai && !police && bike != (carIndex >= 5))) {
        error = path + ": carIndex must be 0 to 4 for a car and 5 to 7 for a motorbike";
        return std::nullopt;
    }
    // The order is width, height, length, matching the x, y and z axes used below.
    const Json size = spec.value("size", bike ? Json::array({0.5, 1.1, 2.0}) : Json::array({1.8, 1.4, 4.4}));
    const float w = size[0].get<float>(), h = size[1].get<float>(), len = size[2].get<float>();
    const Json paint = colourOf(spec, "paint", Json::array({0.7, 0.1, 0.1, 1}));
    const Json dark = Json::array({0.08, 0.08, 0.1, 1});
    const Json glass = Json::array({0.2, 0.3, 0.4, 1});
    const Json light = Json::array({1, 0.95, 0.7, 1});
    const float travel = 0.2f;
    const float mass = num(spec, "mass", bike ? 250.f : 1000.f);
    // The mount height that puts the body's origin on the ground at rest: the springs of the four wheels
    // hold the weight with the static compression m g / (4 k).
    const float staticCompression = mass * 9.81f / (4.f * 15000.f);
    // With the car defaults the compression is 1000 * 9.81 / 60000 = 0.1635, so the mount sits at
    // 0.35 + 0.2 - 0.1635 = 0.3865. A heavier vehicle sinks further into its springs and so gets a
    // lower mount.
    const float mountY = radius + travel - staticCompression;

    Builder b;
    const int rootId = b.id();
    // Without a "name" the last part of the path is used: "a/b/Sedan" gives "Sedan". A path with
    // no slash is taken whole, because rfind then returns npos and adding 1 wraps to 0.
    Json root = Builder::node(rootId, spec.value("name", path.substr(path.rfind('/') + 1)));
    root["layer"] = "Car";
    // Reserved now because the references cross: the driver's carCtl points at the vehicle
    // component and the vehicle's AICarCtl points back at the driver. The nose sensor also names
    // the driver long before that component is added.
    const int bodyCompId = b.id(), healthId = b.id(), driverId = b.id(), vehicleId = b.id();
    int motorId = 0;
    if (!bike) motorId = b.id();

    // The body: its box collider (centre set by the vehicle code), the visible hull, cabin and glass.
    const int bodyId = b.id(), bodyBoxId = b.id();
    Json body = Builder::node(bodyId, "Body");
    body["layer"] = "Car";
    // For a car of height 1.4 the hull is 0.77 high and starts at 0.25, so it ends at 1.02 and
    // leaves 0.38 for the cabin.
    const float hullH = bike ? h * 0.6f : h * 0.55f;
    const float hullBottom = bike ? 0.3f : 0.25f;
    // The collider's height is fixed and does not follow the size entry. A car's box spans 0 to
    // 0.8 above the ground, a bike's 0.2 to 0.8.
    Builder::addComp(body, Builder::comp(bodyBoxId, "BoxShape",
                                         Json{{"size", vec(w, bike ? 0.6f : 0.8f, len)},
                                              {"centre", vec(0, bike ? 0.5f : 0.4f, 0)}}));
    int topNodeId = 0, topBoxId = 0;
    if (bike) {
        // Only the frame stretches with the length; the other bike parts have fixed sizes and
        // offsets.
        b.mesh(body, "Frame", "box", vec(0, 0.65f, 0), vec(0.3f, 0.35f, len * 0.7f), paint);
        b.mesh(body, "Tank", "box", vec(0, 0.9f, 0.25f), vec(0.4f, 0.25f, 0.55f), paint);
        b.mesh(body, "Seat", "box", vec(0, 0.88f, -0.35f), vec(0.32f, 0.12f, 0.7f), dark);
        b.mesh(body, "Bars", "box", vec(0, 1.05f, 0.7f), vec(0.7f, 0.06f, 0.06f), dark);
        b.mesh(body, "Lamp", "box", vec(0, 0.95f, 0.85f), vec(0.16f, 0.14f, 0.08f), light);
    } else {
        b.mesh(body, "Hull", "box", vec(0, hullBottom + hullH * 0.5f, 0), vec(w, hullH, len), paint);
        const float cabinH = h - hullBottom - hullH;
        b.mesh(body, "Cabin", "box", vec(0, hullBottom + hullH + cabinH * 0.5f, -0.2f),
               vec(w * 0.86f, cabinH, len * 0.5f), paint);
        // The cabin's front face lies at a quarter of the length minus 0.2, and the pane is
        // centred 0.02 ahead of it. At length 4.4 the face is at 0.9 and the pane spans 0.895 to
        // 0.945, so the glass shows in front of the cabin instead of being buried in it.
        b.mesh(body, "Windscreen", "box", vec(0, hullBottom + hullH + cabinH * 0.5f, len * 0.25f - 0.18f),
               vec(w * 0.8f, cabinH * 0.8f, 0.05f), glass);
        b.mesh(body, "LampL", "box", vec(-w * 0.35f, hullBottom + hullH * 0.6f, len * 0.5f),
               vec(0.3f, 0.12f, 0.04f), light);
        b.mesh(body, "LampR", "box", vec(w * 0.35f, hullBottom + hullH * 0.6f, len * 0.5f),
               vec(0.3f, 0.12f, 0.04f), light);
        // The roof has its own collider so the body box can stay low.
        topNodeId = b.id();
        topBoxId = b.id();
        Json top = Builder::node(topNodeId, "TopCollider", vec(0, hullBottom + hullH + cabinH * 0.5f, -0.2f));
        top["layer"] = "Car";
        Builder::addComp(
            top, Builder::comp(topBoxId, "BoxShape", Json{{"size", vec(w * 0.86f, cabinH, len * 0.5f)}}));
        // Attached to the root, not to Body, so hiding Body alone does not take the roof collider
        // with it.
        Builder::add(root, std::move(top));
        // The door hangs on its front edge, under the body so a wreck hides it with the rest.
        Json hinge = Builder::node(b.id(), "DoorL", vec(-w * 0.5f - 0.01f, hullBottom + hullH * 0.5f, 0.85f));
        // The panel is 1.1 long and centred 0.55 behind the hinge, so it reaches from 0 to -1.1
        // and turning the hinge node swings it about its front edge.
        b.mesh(hinge, "Panel", "box", vec(0, 0, -0.55f), vec(0.04f, hullH * 0.9f, 1.1f), paint);
        Builder::add(body, std::move(hinge));
    }
    // Body is moved into the root here, so parts meant for it have to be added above this line.
    Builder::add(root, std::move(body));

    // The interior (shown while a door is open), the door point with its rest pose, camera and effect points.
    const int insideId = b.id();
    Json inside = Builder::node(insideId, "Interior");
    inside["active"] = false;
    if (!bike) b.mesh(inside, "Seats", "box", vec(0, 0.6f, -0.2f), vec(w * 0.7f, 0.3f, 1.4f), dark);
    // A bike gets an empty interior node too, which keeps the driver's carInsideObj reference
    // valid for both kinds.
    Builder::add(root, std::move(inside));
    const int getOnId = b.id(), defaultGetOnId = b.id(), camLookId = b.id(), particleId = b.id(),
              seatId = b.id();
    if (bike) {
        Builder::add(root, Builder::node(getOnId, "GetOnPoint", vec(-0.9f, 0, 0)));
        Builder::add(root, Builder::node(defaultGetOnId, "DefaultGetOnPoint", vec(-0.9f, 0, 0)));
    } else {
        // The door clips move the get-on point in this frame, on the driver's door line, so the shared clips
        // fit every width: the point rests 1.2 left of the door and ends on the driver's seat.
        Json frame = Builder::node(b.id(), "DoorFrame", vec(-w * 0.5f, 0, 0));
        // Both points start at the same place, 1.2 outside the door line. At width 1.8 that is 0.9
        // + 1.2 = 2.1 left of the car's centre.
        Builder::add(frame, Builder::node(getOnId, "GetOnPoint", vec(-1.2f, 0, 0.3f)));
        Builder::add(frame, Builder::node(defaultGetOnId, "DefaultGetOnPoint", vec(-1.2f, 0, 0.3f)));
        Builder::add(root, std::move(frame));
    }
    Builder::add(root, Builder::node(camLookId, "CamLook", vec(0, 1.2f, 0)));
    Builder::add(root, Builder::node(particleId, "ParticleRoot", vec(0, 1.0f, 0)));
    Builder::add(root,
                 Builder::node(seatId, "DriverSeat",
                               vec(bike ? 0.f : -w * 0.22f, bike ? 0.55f : 0.05f, bike ? -0.3f : 0.1f)));
    const int sideRayId = b.id();
    // On a car the ray starts 0.05 outside the hull's side, so its origin is not inside the body.
    Json sideRay = Builder::node(sideRayId, "LeftSideRay",
                                 vec(bike ? -0.3f : -w * 0.5f - 0.05f, 0.8f, bike ? 0.f : 0.3f));
    sideRay["euler"] = vec(0, -90, 0);  // forward points out of the driver's side
    Builder::add(root, std::move(sideRay));
    // Zero means the part was not made. Real ids start at 1, and the references below are written
    // under conditions that guarantee the part exists.
    int rayFLId = 0, rayFRId = 0, sideLId = 0, sideRId = 0, noseId = 0, noseBoxId = 0, noseCheckId = 0;
    if (!bike) {
        rayFLId = b.id();
        rayFRId = b.id();
        Builder::add(root, Builder::node(rayFLId, "RayFL", vec(-w * 0.45f, 0.6f, len * 0.5f + 0.05f)));
        Builder::add(root, Builder::node(rayFRId, "RayFR", vec(w * 0.45f, 0.6f, len * 0.5f + 0.05f)));
    }
    if (police) {
        // The chase's side rays at the front corners, turned 30 degrees out.
        sideLId = b.id();
        sideRId = b.id();
        Json l = Builder::node(sideLId, "RayL", vec(-w * 0.5f, 0.6f, len * 0.5f - 0.1f));
        l["euler"] = vec(0, -30, 0);
        Json r = Builder::node(sideRId, "RayR", vec(w * 0.5f, 0.6f, len * 0.5f - 0.1f));
        r["euler"] = vec(0, 30, 0);
        Builder::add(root, std::move(l));
        Builder::add(root, std::move(r));
    }
    if (ai && !bike) {
        // The nose sensor: a trigger box ahead of the bumper.
        noseId = b.id();
        noseBoxId = b.id();
        noseCheckId = b.id();
        // The box is 3 long and centred 1.5 ahead of the bumper, so it begins exactly at the
        // front: for length 4.4 it covers z from 2.2 to 5.2.
        Json nose = Builder::node(noseId, "NoseTrigger", vec(0, 0.7f, len * 0.5f + 1.5f));
        nose["layer"] = "Car";
        Builder::addComp(
            nose, Builder::comp(noseBoxId, "BoxShape", Json{{"size", vec(2, 1, 3)}, {"trigger", true}}));
        Builder::addComp(
            nose, Builder::comp(noseCheckId, "AICarForwardCheck", Json{{"aiCar", Builder::ref(driverId)}}));
        Builder::add(root, std::move(nose));
    }

    // Four raycast wheels, each with its mount at the top of the travel; their spheres take no part in
    // contacts (disabled), the visible tyre is a child turned by the wheel. The bike's hidden pairs stand
    // wider than its tyres so it has some footing against roll besides its stabiliser.
    const float wheelX = bike ? 0.3f : w * 0.5f - radius * 0.5f - 0.05f;
    const float wheelZ = bike ? 0.7f : len * 0.5f - radius - 0.45f;
    struct WheelIds {
        int node, sphere, wheel, mount;
    };
    WheelIds wheelIds[4]{};
    // The order front left, front right, back left, back right is shared by the two position
    // tables, wheelIds and tyreIds. The references below pick wheels by index, so reordering one
    // table means changing all of them.
    const char* names[4] = {"FL", "FR", "BL", "BR"};
    const float xs[4] = {-wheelX, wheelX, -wheelX, wheelX};
    const float zs[4] = {wheelZ, wheelZ, -wheelZ, -wheelZ};
    const Json floorMask = Json::array({"Floor"});
    int tyreIds[4]{};
    for (int i = 0; i < 4; ++i) {
        WheelIds& ids = wheelIds[i];
        ids.node = b.id();
        ids.sphere = b.id();
        ids.wheel = b.id();
        ids.mount = b.id();
        // The wheel node and its mount start at the same position but are siblings under the root,
        // so moving the wheel leaves the mount in place.
        Json n = Builder::node(ids.node, names[i], vec(xs[i], mountY, zs[i]));
        Builder::addComp(n, Builder::comp(ids.sphere, "SphereShape",
                                          Json{{"radius", rd(radius)}, {"centre", vec(0, radius, 0)}}));
        // Relies on the sphere being the first component added to this node; another one added
        // before it would be switched off instead.
        n["comps"][0]["enabled"] = false;
        Builder::addComp(n, Builder::comp(ids.wheel, "WheelColliderSource",
                                          Json{{"m_dummyWheel", Builder::ref(ids.mount)},
                                               {"m_collider", Builder::ref(ids.sphere)},
                                               {"m_wheelRadius", rd(radius)},
                                               {"useRay", false},
                                               {"layer", floorMask}}));
        // The quarter turn about z lays the cylinder's axis across the car, so the y scale of 0.25
        // is the tyre's width and x and z are its diameter. For a bike tyreIds stays 0, and no
        // bike field refers to it.
        if (!bike)
            tyreIds[i] = b.mesh(n, "Tyre", "cylinder", vec(0, 0, 0), vec(radius * 2.f, 0.25f, radius * 2.f),
                                dark, vec(0, 0, 90));
        Builder::add(root, std::move(n));
        Builder::add(root,
                     Builder::node(ids.mount, std::string(names[i]) + "_Mount", vec(xs[i], mountY, zs[i])));
    }
    int frontVisible = 0, backVisible = 0, frontDummy = 0, backDummy = 0;
    if (bike) {
        // The bike shows two tyres on its centre line, at the height and z of the hidden wheel
        // pairs. Each has a dummy at the same spot, a sibling that does not move along with it.
        for (int i = 0; i < 2; ++i) {
            const float z = i == 0 ? wheelZ : -wheelZ;
            const int vis = b.id(), dummy = b.id();
            Json v = Builder::node(vis, i == 0 ? "FrontWheel" : "BackWheel", vec(0, mountY, z));
            b.mesh(v, "Tyre", "cylinder", vec(0, 0, 0), vec(radius * 2.f, 0.12f, radius * 2.f), dark,
                   vec(0, 0, 90));
            Builder::add(root, std::move(v));
            Builder::add(
                root, Builder::node(dummy, i == 0 ? "FrontWheelDummy" : "BackWheelDummy", vec(0, mountY, z)));
            (i == 0 ? frontVisible : backVisible) = vis;
            (i == 0 ? frontDummy : backDummy) = dummy;
        }
    }

    // The components of the root.
    Builder::addComp(
        root, Builder::comp(bodyCompId, "Body",
                            Json{{"mass", rd(mass)}, {"drag", 1}, {"angularDrag", 1}, {"fast", true}}));
    const float health = num(spec, "maxHealth", 600.f);
    // Maximum and current health get the same value, so a vehicle starts undamaged.
    Builder::addComp(root, Builder::comp(healthId, "HealthController",
                                         Json{{"maxHealthVal", rd(health)}, {"healthVal", rd(health)}}));
    if (!bike)
        Builder::addComp(
            root, Builder::comp(motorId, "AICarMotor", Json{{"snappyness", rdNum(spec, "snappyness", 2.f)}}));
    // Player vehicles get this component too, with just these basic references; the driving values
    // are added for traffic and police.
    Json driver = Json{{"CARINDEX", carIndex},
                       {"carInsideObj", Builder::ref(insideId)},
                       {"insiceNPCSeatPos", Builder::ref(seatId)},
                       {"leftSideRayPos", Builder::ref(sideRayId)},
                       {"carCtl", Builder::ref(vehicleId)}};
    if (!bike) {
        driver["motor"] = Builder::ref(motorId);
        driver["topCollider"] = Builder::ref(topBoxId);
    }
    if (ai) {
        driver["policeFlag"] = police;
        // Some spec keys differ from the field they fill: aiMaxSpeed becomes MaxSpeed here, and
        // maxAngle becomes MaxAngle for police. The plain maxSpeed goes to the vehicle component
        // instead.
        driver["MaxSpeed"] = rd(aiMaxSpeed);
        driver["brakeSpeed"] = rdNum(spec, "brakeSpeed", 10.f);
        driver["offset"] = Json::array({1.75, 5.25});
        driver["checkRecycleTime"] = rdNum(spec, "checkRecycleTime", 1.f);
        driver["rayTime"] = rdNum(spec, "rayTime", 0.1f);
        driver["carForwardDetectDis"] = rdNum(spec, "carForwardDetectDis", 8.f);
        driver["carDetectLayer"] = Json::array({"Player", "AI", "Car", "PlayerCar"});
        driver["carBodyObj"] = Json::array({Builder::ref(bodyId)});
        if (!bike) {
            driver["leftFrontRayPos"] = Builder::ref(rayFLId);
            driver["rightFrontRayPos"] = Builder::ref(rayFRId);
            // These four point at the visible tyre nodes. The car's vehicle component has fields
            // with the same names that point at the wheel nodes above those tyres.
            driver["FrontLeft"] = Builder::ref(tyreIds[0]);
            driver["FrontRight"] = Builder::ref(tyreIds[1]);
            driver["BackLeft"] = Builder::ref(tyreIds[2]);
            driver["BackRight"] = Builder::ref(tyreIds[3]);
        }
    }
    if (police) {
        driver["carController"] = Builder::ref(vehicleId);
        driver["MaxAngle"] = rdNum(spec, "maxAngle", 35.f);
        driver["hasSteerAngle"] = rdNum(spec, "hasSteerAngle", 12.f);
        driver["steeringSpeed"] = rdNum(spec, "steeringSpeed", 90.f);
        driver["carMaxMotor"] = rdNum(spec, "carMaxMotor", 400.f);
        driver["carMaxBrake"] = rdNum(spec, "carMaxBrake", 4000.f);
        driver["rayDistance"] = rdNum(spec, "rayDistance", 12.f);
        // Read from the same key and with the same default as the car's vehicle component, so a
        // police car gets one value in both places.
        driver["centerOfMassY"] = rdNum(spec, "centerOfMassY", -0.3f);
        driver["leftRayPos"] = Builder::ref(sideLId);
        driver["rightRayPos"] = Builder::ref(sideRId);
    }
    // The component receives a copy of the driver fields, so they have to be complete by this
    // line.
    Builder::addComp(root, Builder::comp(driverId, police ? "PoliceCar" : "AIsystem_script", driver));
    if (!bike) {
        // The door clips animate "Body/DoorL" and "DoorFrame/GetOnPoint" of this hierarchy.
        Builder::addComp(
            root,
            Builder::comp(b.id(), "ClipPlayer",
                          Json{{"clips", Json::array({"Clips/Vehicle/openDoor", "Clips/Vehicle/closeDoor",
                                                      "Clips/Vehicle/robCarOpenDoor"})}}));
    }

    Json f = Json::object();
    f["motorFlag"] = bike;
    f["targetMotorFlag"] = spec.value("targetMotorFlag", false);
    f["carType"] = spec.value("carType", std::string(bike ? "MOTOR" : "NORMAILCAR"));
    f["maxSpeed"] = rd(maxSpeed);
    f["brakeForce"] = rdNum(spec, "brakeForce", 4000.f);
    f["maxSteerAngle"] = rdNum(spec, "maxSteerAngle", 35.f);
    f["maxSpeedSteerAngle"] = rdNum(spec, "maxSpeedSteerAngle", 10.f);
    f["body"] = Builder::ref(bodyId);
    f["getOnPoint"] = Builder::ref(getOnId);
    f["camLookTra"] = Builder::ref(camLookId);
    f["particleRoot"] = Builder::ref(particleId);
    f["carHealth"] = Builder::ref(healthId);
    f["AICarCtl"] = Builder::ref(driverId);
    f["maxTorque"] = rdNum(spec, "maxTorque", bike ? 300.f : 1500.f);
    f["maxBrakeTorque"] = rdNum(spec, "maxBrakeTorque", bike ? 7000.f : 3000.f);
    f["maxBackwardSpeed"] = rdNum(spec, "maxBackwardSpeed", bike ? 20.f : 30.f);
    // The two frictions are written as whole numbers; decimals in the spec are cut off, not
    // rounded.
    f["wheelForwardFriction"] = static_cast<int>(num(spec, "wheelForwardFriction", 4000.f));
    f["wheelSidewaysFriction"] = static_cast<int>(num(spec, "wheelSidewaysFriction", 6000.f));
    f["rotateTime"] = 1;
    f["camCurve"] = curveEase();
    f["gravityCurve"] = curveTilt();
    if (bike) {
        // A bike needs both sets: the four wheel components belong to the hidden pairs, while the
        // two tyres and their dummies are what is seen.
        f["frontLeftWheel"] = Builder::ref(wheelIds[0].wheel);
        f["frontRightWheel"] = Builder::ref(wheelIds[1].wheel);
        f["backLeftWheel"] = Builder::ref(wheelIds[2].wheel);
        f["backRightWheel"] = Builder::ref(wheelIds[3].wheel);
        f["frontWheelTrans"] = Builder::ref(frontVisible);
        f["backWheelTrans"] = Builder::ref(backVisible);
        f["frontWheelMeshDummyPos"] = Builder::ref(frontDummy);
        f["backWheelMeshDummyPos"] = Builder::ref(backDummy);
        Builder::addComp(root, Builder::comp(vehicleId, "PlayerMotorController", f));
        Builder::addComp(root, Builder::comp(b.id(), "UprightStabiliser"));
    } else {
        f["centerOfMassY"] = rdNum(spec, "centerOfMassY", -0.3f);
        f["rotateCurve"] = curveLinear();
        // Each car wheel is referenced twice, once as its node and once as the WheelColliderSource
        // component on that node.
        f["FrontLeft"] = Builder::ref(wheelIds[0].node);
        f["FrontRight"] = Builder::ref(wheelIds[1].node);
        f["BackLeft"] = Builder::ref(wheelIds[2].node);
        f["BackRight"] = Builder::ref(wheelIds[3].node);
        f["FrontLeftWheel"] = Builder::ref(wheelIds[0].wheel);
        f["FrontRightWheel"] = Builder::ref(wheelIds[1].wheel);
        f["BackLeftWheel"] = Builder::ref(wheelIds[2].wheel);
        f["BackRightWheel"] = Builder::ref(wheelIds[3].wheel);
        f["defaultGetOnPoint"] = Builder::ref(defaultGetOnId);
        // These names match the last parts of the clip paths given to the ClipPlayer above, so a
        // clip renamed there has to be renamed here as well.
        f["openDoor"] = "openDoor";
        f["closeDoor"] = "closeDoor";
        f["robCarOpenDoor"] = "robCarOpenDoor";
        Builder::addComp(root, Builder::comp(vehicleId, "CarController", f));
    }

    Json out = Json::object();
    out["format"] = 1;
    out["kind"] = "template";
    // Taken from the path even when the spec has its own "name"; that one changes only the root
    // node.
    out["name"] = path.substr(path.rfind('/') + 1);
    out["nodes"] = Json::array({root});
    return out;
}

// Returns 0 when every vehicle was written, else 1. A list that cannot be opened or parsed, or
// lacks the "vehicles" array, stops the run at once, but a faulty vehicle only sets the code and
// the remaining ones are still baked. An empty array succeeds and writes nothing.
int VehicleBake::Main(const std::string& assetsDir, const std::string& outDir) {
    const std::string file = assetsDir + "/vehicles/vehicles.json";
    std::ifstream in(file);
    if (!in) {
        eng::Log::error(file + ": cannot be opened");
        return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    std::optional<eng::Json> list = eng::parseJson(ss.str(), file, error);
    if (!list) {
        eng::Log::error(error);
        return 1;
    }
    if (!list->contains("vehicles") || !(*list)["vehicles"].is_array()) {
        eng::Log::error(file + ": expected {\"vehicles\": [...]}");
        return 1;
    }
    int rc = 0;
    long index = 0;
    for (const eng::Json& spec : (*list)["vehicles"]) {
        // The index advances here, before a faulty entry can skip the rest of the loop, so
        // positions stay in step with the entries.
        const eng::TextPos pos = eng::locate(ss.str(), eng::JsonPath{{"vehicles"}, {"", index++}});
        std::optional<eng::Json> t = Make(spec, error);
        if (!t) {
            eng::Log::error(eng::fileMessage(file, pos, error));
            rc = 1;
            continue;
        }
        // The path may contain folders: "cars/Sedan" is written to templates/cars/Sedan.json under
        // the output directory. Make has already refused an empty path by this point.
        const std::filesystem::path target =
            std::filesystem::path(outDir) / "templates" / (spec.value("path", std::string()) + ".json");
        std::string descError;
        switch (TemplateFile::Write(*t, target, descError)) {
            case TemplateFile::Result::Written:
                break;
            case TemplateFile::Result::BadTemplate:
                // A rejected template is reported at the position of its entry in the list, since
                // the file being written has no source text of its own to point to.
                eng::Log::error(eng::fileMessage(file, pos, descError));
                rc = 1;
                break;
            case TemplateFile::Result::NotWritten:
                rc = 1;
                break;
        }
    }
    return rc;
}

}  // namespace city::bake

#pragma once
// The roads recipe: imports the road sketch into the authoring scene, runs the road tools in the order they
// depend on each other, adds the per-road values the tools do not write, builds the route tables, checks the
// result and writes the city scene (its source objects first, then the roads and the systems that read them)
// and the route-table template.
#include <string>
#include <vector>

#include "authoring/bake/RoadSketch.h"
#include "engine/edit/EditHost.h"

namespace city {
class CopyDummyPoint;
class GenerateRoadPointByDistance;
class InitMapDate;
class InitMapInfo;
class InitRoadPathInfo;
class MyEidtCrossPoint;
class NewEditPointDistance;
class RoadPathInfo;
class newRoadEdit;
class roadInfoListNew;
}  // namespace city

namespace city::bake {

class RoadBake {
  public:
    /// Reads and parses the sketch file; false with errors.
    bool Load(const std::string& sketchFile);
    /// Uses already parsed sketch text (tests).
    bool LoadText(const std::string& text, const std::string& fileName);
    /// Starts the bake's world from the city's source scene; without one the scene holds the roads alone.
    /// False (logged with the file) when the file cannot be read or is malformed. Its templates are looked
    /// up in bakedRoot (when given) before the source assets.
    bool LoadScene(const std::string& sceneFile, const std::string& bakedRoot = "");
    /// Creates the authoring objects after the source scene's roots: the older road root with the sketched
    /// points, the new road root under "World", the tools and the route-table object. The scene's own
    /// "Systems" and "World" roots, when it has them, receive the generated objects after their children.
    /// templatesRoot is where the authoring templates are written and read.
    bool Import(const std::string& templatesRoot);
    /// Runs the tools, applies the per-road values and builds the route tables.
    bool Run();
    /// The checks every baked network must pass (the validator's road checks), each fault naming the road and
    /// its sketch line.
    bool Validate();
    /// Writes scenes/Trivanes.json, templates/BigPhoneItem/PathInfo.json, the authoring scene and the SVG.
    bool Write(const std::string& outDir);
    /// Load, LoadScene (when sceneFile is given), Import, Run, Validate and Write; the process exit code (0
    /// on success), errors on stderr.
    static int Main(const std::string& sketchFile, const std::string& outDir,
                    const std::string& sceneFile = "");

    eng::EditHost& host() { return host_; }
    const RoadSketch& sketch() const { return sketch_; }
    const std::vector<std::string>& errors() const { return errors_; }
    roadInfoListNew* roads() const;
    RoadPathInfo* paths() const;
    eng::Node* world() const { return world_; }
    eng::Node* systems() const { return systems_; }
    eng::Node* pathRoot() const { return pathRoot_; }
    /// The source scene's roots, in file order.
    const std::vector<eng::Node*>& sceneRoots() const { return sceneRoots_; }

  private:
    void frame();
    const SketchRoad* RoadOfMessage(const std::string& line) const;
    eng::EditHost host_;
    RoadSketch sketch_;
    std::vector<std::string> errors_;
    std::vector<eng::Node*> sceneRoots_;
    std::string assetsRoot_;  ///< where the source scene's templates are found; empty without a scene
    eng::Node* older_ = nullptr;
    eng::Node* world_ = nullptr;
    eng::Node* newRoot_ = nullptr;
    eng::Node* systems_ = nullptr;
    eng::Node* tools_ = nullptr;
    eng::Node* pathRoot_ = nullptr;
    InitMapInfo* info_ = nullptr;
    InitMapDate* build_ = nullptr;
    GenerateRoadPointByDistance* gen_ = nullptr;
    MyEidtCrossPoint* groups_ = nullptr;
    CopyDummyPoint* marks_ = nullptr;
    newRoadEdit* conv_ = nullptr;
    NewEditPointDistance* dist_ = nullptr;
    InitRoadPathInfo* vertices_ = nullptr;
};

}  // namespace city::bake

#pragma once
// Shadings as resources: "<path>.mat.json" files under the asset roots ("Mat/NormalBuildingMat/brick01"),
// so fields reference them ({"asset": path}) and every renderer naming one shares the same Shading.
// File: {"kind": "Lit", "colour": [r, g, b, a], "name": "brick01", "queue": 3000}; kind and colour default to
// Lit and white, name to the path's last part, queue to the kind's.
#include <memory>
#include <string>

#include "engine/render/Shading.h"
#include "engine/scene/Asset.h"

namespace eng {

class Resources;

class ShadingAsset : public Asset {
  public:
    ShadingAsset(std::string path, std::shared_ptr<Shading> s)
        : Asset(std::move(path)), shading_(std::move(s)) {}
    const std::shared_ptr<Shading>& shading() const { return shading_; }

    /// The file text of a shading (what the bake writes); parse(text) gives it back.
    static std::string text(const Shading& s);
    /// The shading a file's text describes, or null with the reason in err.
    static std::shared_ptr<Shading> parse(const std::string& text, const std::string& resPath,
                                          std::string& err);
    /// The shading at path (cached), or null with one log line when it is absent or another kind.
    static Shading* get(const std::string& path);

    /// Adds the "shading" kind to the resources. Runs once when the library loads.
    static void registerKind(Resources& r);

  private:
    std::shared_ptr<Shading> shading_;
};

}  // namespace eng

#pragma once
// Textures as resources: "<path>.tex.json" files under the asset roots ("Tex/Player/Cloth0"), a small
// procedural picture, so fields reference them ({"asset": path}) and every user shares one Texture.
// File: {"size": [w, h], "colour": [r, g, b, a], "checks": {"colour": [r, g, b, a], "cell": n},
//        "bands": [{"from": f0, "to": f1, "colour": [r, g, b, a]}, ...]}
// The picture is the base colour, then the checks (every other n x n cell), then each band over the rows
// between its fractions of the height (0 the top). Colours are 0..1; size defaults to 32 x 32.
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Asset.h"

namespace eng {

class Resources;

class TextureAsset : public Asset {
  public:
    TextureAsset(std::string path, std::shared_ptr<Texture> t)
        : Asset(std::move(path)), texture_(std::move(t)) {}
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    /// The texture a file's text describes, or null with the reason in err.
    static std::shared_ptr<Texture> parse(const std::string& text, const std::string& resPath,
                                          std::string& err);
    /// Adds the "texture" kind to the resources. Runs once when the library loads.
    static void registerKind(Resources& r);

  private:
    std::shared_ptr<Texture> texture_;
};

}  // namespace eng

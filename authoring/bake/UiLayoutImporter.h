#pragma once
// The ui recipe: turns the interface layouts of assets/ui/*.ui.json (widget trees in reference units, with
// references by name instead of ids) into template files, and checks every sprite name the scene and
// template sources use against the interface atlas. Each fault names the file, line and column.
#include <string>
#include <vector>

#include "engine/scene/JsonFile.h"

namespace eng {
class SpriteAtlas;
}

namespace city::bake {

class UiLayoutImporter {
  public:
    /// atlas: the sprite names layouts may use; null checks none.
    explicit UiLayoutImporter(const eng::SpriteAtlas* atlas) : atlas_(atlas) {}

    /// Converts one layout; false with the faults appended to errors ("file:line:column: message").
    /// On success out is the template document and templatePath its resource path.
    bool Convert(std::string_view text, const std::string& file, eng::Json& out, std::string& templatePath,
                 std::vector<std::string>& errors) const;

    /// Appends a fault for every SpriteWidget of a scene or template file whose sprite the atlas lacks.
    void CheckSprites(std::string_view text, const std::string& file, std::vector<std::string>& errors) const;

    /// The recipe: every layout of <assets>/ui to <out>/templates, then the sprite check of every scene and
    /// template source. The exit code: 0 when all pass, else 1 with the faults logged.
    static int Main(const std::string& assetsDir, const std::string& outDir);

  private:
    const eng::SpriteAtlas* atlas_;
};

}  // namespace city::bake

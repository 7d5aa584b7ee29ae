#pragma once
// Named sprites packed into one RGBA texture (at most 2048 square, no taller than the rows it uses). Built
// from CPU buffers, or read back from the picture and sprite table a bake wrote, so native sizes and UVs are
// known with no graphics context; the renderer uploads the texture.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiTypes.h"

namespace eng {

/// One sprite to pack: its pixels (row 0 at the top) and its nine-slice borders in pixels.
struct SpriteSource {
    std::string name;
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba;
    int borderLeft = 0;
    int borderBottom = 0;
    int borderRight = 0;
    int borderTop = 0;
};

/// A packed sprite: place, size, borders and its UV rectangle (uv.min at the sprite's bottom left).
struct SpriteInfo {
    std::string name;
    int x = 0;  ///< left column in the texture
    int y = 0;  ///< top row in the texture (row 0 on top)
    int w = 0;
    int h = 0;
    int borderLeft = 0;
    int borderBottom = 0;
    int borderRight = 0;
    int borderTop = 0;
    UiRect uv;
};

class SpriteAtlas {
  public:
    static constexpr int kMaxSize = 2048;

    /// Packs the sprites; null (logged) when they do not fit in kMaxSize square or a buffer is malformed.
    static std::shared_ptr<SpriteAtlas> build(std::string name, std::vector<SpriteSource> entries);

    /// Writes the picture and its sprite table side by side, <dir>/<name>.png and <dir>/<name>.json (the same
    /// bytes for the same atlas). False with a message naming the file when one cannot be written.
    bool writeFiles(const std::string& dir, std::string& error) const;
    /// Reads an atlas that writeFiles wrote, from its sprite table; null, with one error naming the file,
    /// when the table or its picture is missing or malformed.
    static std::shared_ptr<SpriteAtlas> readFiles(const std::string& tableFile);

    const std::string& name() const { return name_; }
    const UiTexture& texture() const { return tex_; }
    /// The sprite of that name, or null.
    const SpriteInfo* find(std::string_view sprite) const;
    size_t size() const { return sprites_.size(); }
    /// Every sprite name, sorted.
    std::vector<std::string> names() const;

  private:
    void add(SpriteInfo info);

    std::string name_;
    UiTexture tex_;
    std::map<std::string, SpriteInfo, std::less<>> sprites_;
};

}  // namespace eng

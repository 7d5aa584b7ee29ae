#pragma once
// A texture asset: RGBA8 pixels from the project's own buffers (first row on top), drawn with generated
// mipmaps. Every live texture is listed for the texture-memory overlay.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

struct TextureInfo {
    std::string name;
    int w = 0, h = 0;
    std::string format;  ///< "RGBA8"
    int mipCount = 1;
    std::string kind;    ///< "2D"
};

class Texture : public Object, public std::enable_shared_from_this<Texture> {
public:
    static constexpr const char* kAssetKey = "asset";
    /// A texture of w * h RGBA8 pixels (first row on top); a bad size gives a 1 x 1 white texture (logged).
    static std::shared_ptr<Texture> make(std::string name, int w, int h, std::vector<uint8_t> rgba);
    /// A white disc whose alpha falls from 1 at the centre to 0 at the rim: the blob shadow's picture.
    static std::shared_ptr<Texture> radial(int size = 64);
    /// A plain colour texture of one pixel.
    static std::shared_ptr<Texture> solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    ~Texture() override;

    const std::string& name() const { return name_; }
    int width() const { return w_; }
    int height() const { return h_; }
    /// Levels of the generated mipmap chain.
    int mipCount() const;
    const std::vector<uint8_t>& pixels() const { return px_; }
    /// Replaces the pixels (the size may change); bumps the version so the GPU copy is refreshed.
    bool setPixels(int w, int h, std::vector<uint8_t> rgba);
    uint32_t version() const { return version_; }
    uint64_t id() const { return id_; }
    /// Bytes the texture takes with its mipmaps, in 64-bit arithmetic.
    int64_t memoryBytes() const;

    /// Whether the texture with that id still exists.
    static bool alive(uint64_t id);
    /// Every live texture, in creation order.
    static std::vector<TextureInfo> registry();

private:
    Texture() = default;
    std::string name_;
    int w_ = 1, h_ = 1;
    std::vector<uint8_t> px_;
    uint32_t version_ = 1;
    uint64_t id_ = 0;
};

}  // namespace eng

#pragma once
// A texture-memory overlay for testing on a device: the textures loaded, their sizes and memory, largest
// first. The sums are 64-bit, so large textures cannot overflow them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/math/Types.h"
#include "engine/render/Overlay.h"

namespace city {

/// The texture formats whose bits per pixel the overlay knows.
enum class TextureFormat {
    Alpha8,
    ARGB4444,
    RGB24,
    RGBA32,
    ARGB32,
    RGB565,
    DXT1,
    DXT5,
    PVRTC_RGB2,
    PVRTC_RGBA2,
    PVRTC_RGB4,
    PVRTC_RGBA4,
    ETC_RGB4,
    ETC2_RGBA8,
    BGRA32,
    Other
};

/// What the overlay needs to know of one texture.
struct TextureFacts {
    std::string name;
    bool cube = false;
    bool is2D = true;
    int width = 0;
    int height = 0;
    int mipCount = 1;
    TextureFormat format = TextureFormat::RGBA32;
    std::string formatName = "RGBA32";
};

class UtilAssetsInfo : public eng::Comp, public eng::OverlayClient {
    ENG_COMP(UtilAssetsInfo, eng::Comp)
  public:
    eng::Ref<eng::Node> root;
    std::vector<TextureFacts> textures;
    bool hasInit = false;
    float totalTextureMemory = 0.f;         ///< KB
    std::vector<float> texturesMemoryList;  ///< KB per texture
    std::string totoalMemoryStr;
    std::vector<std::string> texutureInfoStrList;
    bool isShow = false;
    eng::vec2 scrollPosition{0.f};

    static void reflect(eng::Reflect<UtilAssetsInfo>& r);

    /// Activates node and its subtree and adds the vertices of the meshes drawn under it to count.
    void caculate(int& count, eng::Node* parent);
    void refreshMesh();
    /// Re-reads the live textures from the renderer's registry and sorts them by memory.
    void refresh();
    /// Bytes of a texture with its mip levels (64-bit).
    static int64_t getTextureMemory(const TextureFacts& texture);
    static std::string getSizeShow(const TextureFacts& tex);
    static std::string getMemoryShow(float sizeKB);
    /// Selection sort, largest memory first, moving the three lists together.
    static void sortByMemory(std::vector<TextureFacts>& texList, std::vector<float>& memoryList,
                             std::vector<std::string>& infoStrList);
    static int GetBitsPerPixel(TextureFormat format);

    /// The totals line: "texures asset count:" + count + " || " + total memory.
    std::string countLine() const;

    void onFrame() override;
    /// The overlay: the toggle button, the totals, the refresh button and the scroll list of textures.
    void onOverlay(eng::Overlay& o) override;

  private:
    std::vector<TextureFacts> loadedTextures() const;
};

}  // namespace city

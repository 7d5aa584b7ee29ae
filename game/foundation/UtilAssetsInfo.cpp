/*
 * Lists the loaded textures with their estimated memory in an on-screen overlay. A refresh copies
 * the texture registry into plain facts, computes size and text per texture, and sorts three
 * parallel lists together; drawing then reads those stored lists, so the figures stand still until
 * the next refresh. Separately, the first frame activates the tree under root while walking its
 * meshes.
 */
#include "game/foundation/UtilAssetsInfo.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Texture.h"

namespace city {

void UtilAssetsInfo::reflect(eng::Reflect<UtilAssetsInfo>& r) {
    r.field("root", &UtilAssetsInfo::root);
}

int UtilAssetsInfo::GetBitsPerPixel(TextureFormat f) {
    switch (f) {
        case TextureFormat::Alpha8:
        case TextureFormat::DXT5:
        case TextureFormat::ETC2_RGBA8:
            return 8;
        case TextureFormat::ARGB4444:
        case TextureFormat::RGB565:
            return 16;
        case TextureFormat::RGB24:
            return 24;
        case TextureFormat::RGBA32:
        case TextureFormat::ARGB32:
        case TextureFormat::BGRA32:
            return 32;
        case TextureFormat::DXT1:
        case TextureFormat::PVRTC_RGB4:
        case TextureFormat::PVRTC_RGBA4:
        case TextureFormat::ETC_RGB4:
            return 4;
        case TextureFormat::PVRTC_RGB2:
        case TextureFormat::PVRTC_RGBA2:
            return 2;
        default:
            // An unlisted format has 0 bits, so its texture counts as 0 bytes in the totals.
            return 0;
    }
}

int64_t UtilAssetsInfo::getTextureMemory(const TextureFacts& t) {
    const int64_t bits = GetBitsPerPixel(t.format);
    // Six faces of the base level; the mip levels of a cube are not added.
    if (t.cube) return int64_t{t.width} * t.height * bits * 6 / 8;
    if (!t.is2D) return 0;
    int64_t w = t.width, h = t.height, sum = 0;
    for (int i = 0; i < t.mipCount; ++i) {
        // Each level has half the width and height of the one before: 256 x 256 at 32 bits with
        // two levels gives 262144 + 65536 = 327680 bytes.
        sum += bits * h * w / 8;
        w /= 2;
        h /= 2;
    }
    return sum;
}

std::string UtilAssetsInfo::getSizeShow(const TextureFacts& tex) {
    return " (" + std::to_string(tex.width) + "*" + std::to_string(tex.height) + ")";
}

std::string UtilAssetsInfo::getMemoryShow(float sizeKB) {
    char buf[64];
    // The unit changes at exactly 1024 KB: 1023 reads "1023.00KB" and 1536 reads "1.50M".
    if (sizeKB < 1024.f)
        std::snprintf(buf, sizeof buf, "%.2fKB", static_cast<double>(sizeKB));
    else
        std::snprintf(buf, sizeof buf, "%.2fM", static_cast<double>(sizeKB / 1024.f));
    return buf;
}

void UtilAssetsInfo::sortByMemory(std::vector<TextureFacts>& texList, std::vector<float>& memoryList,
                                  std::vector<std::string>& infoStrList) {
    // The shortest list sets the range, so lists of unequal length are never read past their end;
    // entries beyond it keep their place.
    const size_t n = std::min({texList.size(), memoryList.size(), infoStrList.size()});
    for (size_t i = 0; i < n; ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < n; ++j)
            if (memoryList[j] > memoryList[best]) best = j;
        // The same swap is made in all three lists, because a row is matched to its texture and
        // size by index alone.
        std::swap(texList[i], texList[best]);
        std::swap(memoryList[i], memoryList[best]);
        std::swap(infoStrList[i], infoStrList[best]);
    }
}

void UtilAssetsInfo::caculate(int& count, eng::Node* parent) {
    if (!parent) return;
    // The nodes stay active afterwards; nothing here restores their earlier state.
    parent->setActiveTree(true);
    for (eng::MeshDraw* d : parent->findAllBelow<eng::MeshDraw>(true))
        if (const eng::Mesh* m = d->meshData()) count += static_cast<int>(m->verts.size());
}

void UtilAssetsInfo::refreshMesh() {
    int count = 0;
    caculate(count, root.get());
}

std::vector<TextureFacts> UtilAssetsInfo::loadedTextures() const {
    std::vector<TextureFacts> out;
    for (const eng::TextureInfo& t : eng::Texture::registry()) {
        TextureFacts f;
        f.name = t.name;
        f.width = t.w;
        f.height = t.h;
        f.mipCount = t.mipCount;
        // A kind that is neither "Cube" nor "2D" leaves both flags false, and getTextureMemory
        // then gives 0.
        f.cube = t.kind == "Cube";
        f.is2D = t.kind == "2D";
        // The renderer keeps every texture as 8-bit RGBA.
        f.format = t.format == "RGBA8" ? TextureFormat::RGBA32 : TextureFormat::Other;
        f.formatName = t.format;
        out.push_back(std::move(f));
    }
    return out;
}

void UtilAssetsInfo::refresh() {
    textures = loadedTextures();
    // The total and both lists start empty, since the loop below appends and a second refresh
    // would otherwise count everything twice.
    totalTextureMemory = 0.f;
    texturesMemoryList.clear();
    texutureInfoStrList.clear();
    for (const TextureFacts& t : textures) {
        // Bytes become KB here: 262144 bytes are stored as 256.
        const float kb = static_cast<float>(getTextureMemory(t)) / 1024.f;
        texturesMemoryList.push_back(kb);
        totalTextureMemory += kb;
        std::string info = t.name + getSizeShow(t) + "\n" + getMemoryShow(kb);
        if (t.is2D && !t.cube) info += "(" + t.formatName + ")";
        texutureInfoStrList.push_back(info);
    }
    totoalMemoryStr = getMemoryShow(totalTextureMemory);
    // Sorting comes last, when the three lists have been filled to equal length.
    sortByMemory(textures, texturesMemoryList, texutureInfoStrList);
}

void UtilAssetsInfo::onFrame() {
    if (hasInit) return;
    // Set before the walk and never cleared here, so nodes hidden after the first frame are not
    // switched on again by this method.
    hasInit = true;
    int count = 0;
    caculate(count, root.get());
}

std::string UtilAssetsInfo::countLine() const {
    return "texures asset count:" + std::to_string(textures.size()) + " || " + totoalMemoryStr;
}

void UtilAssetsInfo::onOverlay(eng::Overlay& o) {
    o.space(0.1f * static_cast<float>(engine().screenH()));
    if (o.button("Textures Memory")) isShow = !isShow;
    if (!isShow) return;
    o.label(countLine());
    // The refresh runs before the rows are drawn, so they show the new lists at once, while the
    // totals line above still shows the old figures for this pass.
    if (o.button("refresh")) refresh();
    o.beginScroll(true);
    for (size_t i = 0; i < textures.size() && i < texutureInfoStrList.size(); ++i) {
        // The registry lists facts, not handles, so each row shows the overlay's stand-in picture.
        o.image(nullptr, 40.f, 40.f);
        o.label(texutureInfoStrList[i]);
    }
    o.endScroll();
}

ENG_REGISTER(UtilAssetsInfo)

}  // namespace city

#include "game/foundation/UtilAssetsInfo.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"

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
            return 0;
    }
}

int64_t UtilAssetsInfo::getTextureMemory(const TextureFacts& t) {
    const int64_t bits = GetBitsPerPixel(t.format);
    if (t.cube) return int64_t{t.width} * t.height * bits * 6 / 8;
    if (!t.is2D) return 0;
    int64_t w = t.width, h = t.height, sum = 0;
    for (int i = 0; i < t.mipCount; ++i) {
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
    if (sizeKB < 1024.f)
        std::snprintf(buf, sizeof buf, "%.2fKB", static_cast<double>(sizeKB));
    else
        std::snprintf(buf, sizeof buf, "%.2fM", static_cast<double>(sizeKB / 1024.f));
    return buf;
}

void UtilAssetsInfo::sortByMemory(std::vector<TextureFacts>& texList, std::vector<float>& memoryList,
                                  std::vector<std::string>& infoStrList) {
    const size_t n = std::min({texList.size(), memoryList.size(), infoStrList.size()});
    for (size_t i = 0; i < n; ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < n; ++j)
            if (memoryList[j] > memoryList[best]) best = j;
        std::swap(texList[i], texList[best]);
        std::swap(memoryList[i], memoryList[best]);
        std::swap(infoStrList[i], infoStrList[best]);
    }
}

void UtilAssetsInfo::caculate(int& count, eng::Node* parent) {
    // placeholder: also add the vertex counts of the meshes under parent to count once meshes report them
    (void)count;
    if (parent) parent->setActiveTree(true);
}

void UtilAssetsInfo::refreshMesh() {
    int count = 0;
    caculate(count, root.get());
}

std::vector<TextureFacts> UtilAssetsInfo::loadedTextures() const {
    // placeholder: list every texture the renderer holds, assets included
    return {};
}

void UtilAssetsInfo::refresh() {
    textures = loadedTextures();
    totalTextureMemory = 0.f;
    texturesMemoryList.clear();
    texutureInfoStrList.clear();
    for (const TextureFacts& t : textures) {
        const float kb = static_cast<float>(getTextureMemory(t)) / 1024.f;
        texturesMemoryList.push_back(kb);
        totalTextureMemory += kb;
        std::string info = t.name + getSizeShow(t) + "\n" + getMemoryShow(kb);
        if (t.is2D && !t.cube) info += "(" + t.formatName + ")";
        texutureInfoStrList.push_back(info);
    }
    totoalMemoryStr = getMemoryShow(totalTextureMemory);
    sortByMemory(textures, texturesMemoryList, texutureInfoStrList);
}

void UtilAssetsInfo::onFrame() {
    if (hasInit) return;
    hasInit = true;
    int count = 0;
    caculate(count, root.get());
}

void UtilAssetsInfo::drawOverlay() {
    // placeholder: draw the "Textures Memory" toggle, the "texures asset count:" line, the "refresh" button
    // and the 250-wide scroll list of textures once the engine has an immediate-mode overlay
}

ENG_REGISTER(UtilAssetsInfo)

}  // namespace city

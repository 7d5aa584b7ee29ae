/*
 * Decodes the city raster into one texture and shares it among the picture's materials, then
 * assigns materials to the map's pieces by matching two parallel lists. Both steps run in turn
 * from onCreate, and a failed load does not stop the second. A missing file or material is logged
 * once and skipped, so the scene still comes up without it. Materials are looked up through one
 * helper, which checks that the asset exists before asking for it.
 */
#include "game/gameui/MapPicture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/LineDraw.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Shading.h"
#include "engine/render/ShadingAsset.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"

namespace city {

ENG_REGISTER(MapPicture)

namespace {

/// The material at path, or none with one warning: a scene built without the asset roots has none.
eng::Shading* material(const std::string& path) {
    if (!eng::res().find(path, "shading")) {
        // The path is part of the key, so each missing material gets its own warning.
        eng::Log::once("MapPicture." + path,
                       "MapPicture: no material \"" + path + "\" under the asset roots");
        return nullptr;
    }
    return eng::ShadingAsset::get(path);
}

}  // namespace

void MapPicture::reflect(eng::Reflect<MapPicture>& r) {
    r.field("picture", &MapPicture::picture)
        .field("pictureMaterials", &MapPicture::pictureMaterials)
        .field("targets", &MapPicture::targets)
        .field("targetMaterials", &MapPicture::targetMaterials);
}

void MapPicture::onCreate() {
    Load();
    ApplyMaterials();
}

void MapPicture::ApplyMaterials() {
    // Lists of unequal length are paired up to the shorter one; surplus entries are ignored.
    const size_t n = std::min(targets.size(), targetMaterials.size());
    for (size_t i = 0; i < n; ++i) {
        eng::Node* t = targets[i].get();
        eng::Shading* s = material(targetMaterials[i]);
        if (!t || !s) continue;
        if (auto* mesh = t->find<eng::MeshDraw>()) mesh->shading = s;
        if (auto* line = t->find<eng::LineDraw>()) line->setShading(s->shared_from_this());
    }
}

bool MapPicture::Load() {
    std::string why;
    if (!eng::Resources::validPath(picture, &why)) {
        eng::Log::once("MapPicture.path", "MapPicture: \"" + picture + "\" is not a resource path: " + why);
        return false;
    }
    std::string file;
    for (const std::string& root : eng::res().roots()) {
        const std::filesystem::path p = std::filesystem::path(root) / picture;
        std::error_code ec;
        // The error_code overload keeps a failing file check from throwing; the first root that
        // holds the file wins.
        if (std::filesystem::is_regular_file(p, ec)) {
            file = p.string();
            break;
        }
    }
    if (file.empty()) {
        eng::Log::once("MapPicture.missing", "MapPicture: no \"" + picture + "\" under the asset roots");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0, comp = 0;
    // Asking for 4 channels makes stb expand the picture to RGBA, which the w * h * 4 copy below
    // relies on. A file that could not be opened yields no bytes and ends in the null check.
    stbi_uc* px =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)), &w, &h, &comp, 4);
    if (!px) {
        eng::Log::once("MapPicture.read", "MapPicture: " + file + " is not a readable PNG picture");
        return false;
    }
    std::vector<uint8_t> rgba(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    auto tex = eng::Texture::make(picture, w, h, std::move(rgba));
    for (const std::string& path : pictureMaterials)
        if (eng::Shading* s = material(path)) s->setTexture(tex);
    return true;
}

}  // namespace city

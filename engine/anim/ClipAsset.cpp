/*
 * Makes ".clip.json" files loadable as ClipAsset and gives clip players a lookup that goes through
 * the resources.
 */
#include "engine/anim/ClipAsset.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace eng {

void ClipAsset::registerKind(Resources& r) {
    Resources::Kind k;
    k.name = "clip";
    k.folder = "";
    k.exts = {".clip.json"};
    k.jsonKey = "asset";
    k.type = typeid(ClipAsset);
    k.load = [](const std::string& resPath, const std::string& file) -> std::unique_ptr<Asset> {
        std::string err;
        auto clip = Clip::load(file, &err);
        if (!clip) {
            Log::error(err);
            return nullptr;
        }
        return std::make_unique<ClipAsset>(resPath, std::move(clip));
    };
    r.addKind(std::move(k));
    ClipPlayer::setClipResolver([](const std::string& path) -> std::shared_ptr<const Clip> {
        // A missing asset or one of another type gives null, which the player logs as a missing
        // clip.
        auto* a = dynamic_cast<ClipAsset*>(res().asset(path, "clip"));
        return a ? a->clip() : nullptr;
    });
}

namespace {
// The comma expression runs the registration during static initialisation; the bool just gives it
// something to initialise.
const bool kRegistered = (ClipAsset::registerKind(res()), true);
}  // namespace

}  // namespace eng

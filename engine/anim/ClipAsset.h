#pragma once
// Clips as resources: "*.clip.json" files found by path ("Clips/Character/walk") through the scene module's
// resources, so fields can reference them ({"asset": path}) and clip players load their clip lists.
#include <memory>
#include <string>

#include "engine/anim/Clip.h"
#include "engine/scene/Asset.h"

namespace eng {

class Resources;

class ClipAsset : public Asset {
public:
    ClipAsset(std::string path, std::shared_ptr<const Clip> clip) : Asset(std::move(path)), clip_(std::move(clip)) {}
    const std::shared_ptr<const Clip>& clip() const { return clip_; }

    /// Adds the "clip" kind to the resources and makes clip players resolve their paths through them.
    /// Runs once when the library loads; tests with their own resources call it again.
    static void registerKind(Resources& r);

private:
    std::shared_ptr<const Clip> clip_;
};

}  // namespace eng

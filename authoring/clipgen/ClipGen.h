#pragma once
// The generated clips: the character rig's gaits, actions and poses (keyed per bone at 30 fps from
// parametric motions), the vehicle door clips, and the interface's property clips, each with the resource
// path it is written under.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Clip.h"

namespace city::clipgen {

struct GenClip {
    std::string resPath;  ///< "Clips/Character/walk"
    std::shared_ptr<eng::Clip> clip;
};

/// Keys per second of the character clips.
inline constexpr int kFps = 30;

std::vector<GenClip> characterClips();
std::vector<GenClip> vehicleClips();
std::vector<GenClip> uiClips();
/// Everything above, in that order.
std::vector<GenClip> allClips();

/// Writes every clip as <outDir>/<resPath>.clip.json, leaving files whose bytes would not change alone.
/// Returns the number of files written, or -1 (with the reason in error) when a file cannot be written.
int writeAll(const std::string& outDir, std::string& error);

}  // namespace city::clipgen

#pragma once
// The generated clips: the character rig's gaits, actions and poses (keyed per bone at 30 fps from
// parametric motions), the vehicle door clips, and the interface's property clips, each with the resource
// path it is written under; and the character rig as a template the clips play on.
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

/// Resource path of the character rig's template.
inline constexpr const char* kRigTemplatePath = "Character/Rig";

/// The character rig as a template file: the model node "Model" with its bone tree, a RigDraw of the body
/// parts and a ClipPlayer holding the given clips (the character clips) by resource path.
std::string rigTemplateText(const std::vector<GenClip>& clips);

/// Writes every clip as <outDir>/<resPath>.clip.json and the rig as <outDir>/templates/Character/Rig.json,
/// leaving files whose bytes would not change alone. Returns the number of files written, or -1 (with the
/// reason in error) when a file cannot be written.
int writeAll(const std::string& outDir, std::string& error);

}  // namespace city::clipgen

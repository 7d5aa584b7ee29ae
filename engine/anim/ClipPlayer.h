#pragma once
// Plays clips on a node's subtree: one state per clip, layered blending with masks, additive states, fades.
// The animation module advances and evaluates every live player once per frame, after the timers and
// routines and before onLateFrame, so late bone edits are what is drawn until the next evaluation.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ClipState.h"
#include "engine/anim/PropertyBinder.h"
#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace eng {

enum class PlayMode { StopLayer, StopAll };
enum class FadeMode { Layer, All };

class ClipPlayer : public Comp {
    ENG_COMP(ClipPlayer, Comp)
public:
    static constexpr float kDefaultFade = 0.3f;

    ClipPlayer();
    ~ClipPlayer() override;
    static void reflect(Reflect<ClipPlayer>& r);

    /// Name of the clip played on enable.
    std::string defaultClip;
    /// Each enable plays the default clip from its start.
    bool playOnEnable = false;
    /// Advance by the real clock instead of scaled time.
    bool realTime = false;
    /// Resource paths of the clips this player holds in files ("Clips/Character/walk"); loaded through
    /// the clip resolver when the player is first used.
    std::vector<std::string> clipPaths;

    using ClipResolver = std::function<std::shared_ptr<const Clip>(const std::string& path)>;
    /// How clip paths become clips (the resources module installs one); none leaves paths unloaded.
    static void setClipResolver(ClipResolver r);

    /// Adds a clip under its own name (or the given one); a name already present gets the new clip.
    ClipState* addClip(std::shared_ptr<const Clip> clip, std::string name = {});
    /// Removes a clip's state; false when absent.
    bool removeClip(std::string_view name);
    int clipCount() const {
        ensureClips();
        return static_cast<int>(states_.size());
    }
    /// State i in order of addition, or null.
    ClipState* stateAt(int i) const;

    /// Enables the state at weight 1 and stops the others of its layer (or all). A playing state continues;
    /// a stopped one starts at 0. False (logged once) for an unknown name.
    bool play(std::string_view name, PlayMode mode = PlayMode::StopLayer);
    /// Moves the state's weight to 1 and the others of its layer (or all) to 0, linearly over seconds; a
    /// state faded to 0 stops. A playing target continues; a stopped one starts at 0.
    bool fadeTo(std::string_view name, float seconds = kDefaultFade, FadeMode mode = FadeMode::Layer);
    /// Disables the state, weight 0, time 0.
    void stop(std::string_view name);
    void stopAll();
    /// Enabled and not faded out; a Once state reads false after its end.
    bool isPlaying(std::string_view name) const;
    /// Any state playing.
    bool isPlaying() const;
    /// The clip's length; 0 (logged once) for an unknown name.
    float length(std::string_view name) const;
    /// The state of a clip; null (logged once) for an unknown name.
    ClipState* state(std::string_view name) const;

    /// Evaluates the current pose now, without advancing (also in edit mode).
    void sample();
    /// Advances every enabled state and its fade, evaluates, then stops Once states that reached their end.
    void update(float dt, float realDt);
    /// Resolves every channel again at the next evaluation (after bones were renamed or moved under the player).
    void rebind() { bindDirty_ = true; }

    void onEnabled() override;
    void onDisabled() override;

private:
    friend class ClipState;
    friend class Animation;

    enum class SlotKind : uint8_t { Pos, Scale, Euler, Rot, Prop };
    // One animated value on one target, shared by every clip that drives it.
    struct Slot {
        SlotKind kind = SlotKind::Prop;
        uint8_t axis = 0;
        int group = -1;
        Ref<Node> node;
        std::unique_ptr<FloatProp> prop;
        // Per evaluation.
        float layerW = 0.f;
        float take = 0.f;
        float remaining = 1.f;
        float taken = 0.f;
        float sum = 0.f;
        vec4 qsum{0.f};
        bool write = false;
        float value = 0.f;
        quat qvalue = identityRot();
    };
    // Staged transform of one node, written once per evaluation.
    struct Group {
        Ref<Node> node;
        vec3 pos{0.f}, scale{1.f}, euler{0.f};
        quat rot = identityRot();
        uint8_t posMask = 0, scaleMask = 0, eulerMask = 0;
        bool rotSet = false;
    };
    struct Bound {
        int slot;
        const ClipChannel* ch;
        float v0;
        quat q0;
        bool reach;
    };

    void stopState(ClipState& s);
    void registerSelf();
    // Loads clipPaths not loaded yet.
    void ensureClips() const;
    void doBind();
    void refreshReach();
    void refreshOrder();
    void evaluate();
    float current(const Slot& s) const;

    std::vector<std::unique_ptr<ClipState>> states_;
    std::map<std::string, size_t, std::less<>> byName_;
    std::vector<std::vector<Bound>> bound_;  // parallel to states_
    std::vector<Slot> slots_;
    std::vector<Group> groups_;
    std::vector<size_t> byLayerDesc_;
    std::vector<int> layerSlots_;
    bool bindDirty_ = true;
    bool reachDirty_ = true;
    bool orderDirty_ = true;
    bool registered_ = false;
    int unbound_ = 0;  // channels that found no target at the last binding
    mutable size_t pathsLoaded_ = 0;
};

}  // namespace eng

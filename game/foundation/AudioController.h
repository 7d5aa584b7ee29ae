#pragma once
// Plays every sound and music track by its AudioType id on the sources wired in the scene, honours the music
// and sound switches, remembers the looping sources it started (so the settings can silence and restart
// them) and holds the engine and machine-gun sounds while the game is paused. One per scene; everybody else
// reaches it through instance.
#include <array>
#include <vector>

#include "engine/audio/Voice.h"
#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"

namespace city {

class AudioController : public eng::Comp {
    ENG_COMP(AudioController, eng::Comp)

  public:
    /// The live controller of the current scene, or none.
    static inline eng::Ref<AudioController> instance;

    // The sources, set in the scene.
    eng::Ref<eng::Voice> musicMenu;
    eng::Ref<eng::Voice> musicCity;
    eng::Ref<eng::Voice> musicDriving;
    eng::Ref<eng::Voice> musicFighting;
    eng::Ref<eng::Voice> audioButton1;
    eng::Ref<eng::Voice> audioButton2;
    eng::Ref<eng::Voice> audioGetItem;
    eng::Ref<eng::Voice> audioUpgrade;
    eng::Ref<eng::Voice> audioNumRoll;
    eng::Ref<eng::Voice> audioPickItem;
    eng::Ref<eng::Voice> audioPickCash;
    eng::Ref<eng::Voice> audioHandGun;
    eng::Ref<eng::Voice> audioMachineGun;
    eng::Ref<eng::Voice> audioEngine;
    eng::Ref<eng::Voice> audioThrotte;
    eng::Ref<eng::Voice> audioBrake;
    eng::Ref<eng::Voice> audioHitHuman;
    eng::Ref<eng::Voice> audioHitCar;
    eng::Ref<eng::Voice> audioHitWall;
    eng::Ref<eng::Voice> audioSlotStick;
    eng::Ref<eng::Voice> audioSlotRoll;
    eng::Ref<eng::Voice> audioSlotStop;
    eng::Ref<eng::Voice> audioCountDown;
    eng::Ref<eng::Voice> audioStar;
    eng::Ref<eng::Voice> audioExplode;
    eng::Ref<eng::Voice> audioReload;
    eng::Ref<eng::Voice> audioCarLaunch;
    eng::Ref<eng::Voice> audioPause;
    eng::Ref<eng::Voice> audioCarHitHuman;
    eng::Ref<eng::Voice> audioCarHitCar;
    eng::Ref<eng::Voice> audioCarHitWall;
    eng::Ref<eng::Voice> audioAIMachineGun;
    eng::Ref<eng::Voice> audioPunchPerson;
    eng::Ref<eng::Voice> audioStarLabel;
    eng::Ref<eng::Voice> audioManPunched;
    eng::Ref<eng::Voice> audioWomenPunched;
    eng::Ref<eng::Voice> audioManScream;
    eng::Ref<eng::Voice> audioWomenScream;
    eng::Ref<eng::Voice> audioCarAlarm;
    eng::Ref<eng::Voice> audioManScream2;
    eng::Ref<eng::Voice> audioWomenScream2;

    /// The looping sources play() started, music and sound apart, no duplicates.
    std::vector<eng::Ref<eng::Voice>> currentLoopAudioList_Music;
    std::vector<eng::Ref<eng::Voice>> currentLoopAudioList_Sound;
    static constexpr int WILL_PAUSE_AUDIO_COUNT = 2;
    /// The pause set: the engine sound, then the machine gun.
    std::array<eng::Ref<eng::Voice>, 2> willPauseAudioList;
    /// Set while the matching source is held paused by pauseSounds.
    std::array<bool, 2> isAudioPlayingList{};

    /// Plays the id's source (NONE and values outside the ids do nothing).
    void play(AudioType audioType);
    /// Stops one of the looping or long sources and drops it from its list; other ids do nothing.
    void stop(AudioType soundType);
    void turnOffMusic();
    void turnOnMusic();
    void turnOffSound();
    void turnOnSound();
    void pauseSounds();
    void resumeSounds();
    /// Empties both lists.
    void reset();
    /// Stops the music, empties both lists and clears the pause flags.
    void stopAll();
    void updateMusicVolume(float volum);
    void updateSoundVolume(float volum);

    static void reflect(eng::Reflect<AudioController>& r);
    void onCreate() override;

  private:
    void initAudioList();
    void addToLooplist(const eng::Ref<eng::Voice>& audio, bool isMusic);
    void removeFromLoopList(const eng::Ref<eng::Voice>& audio, bool isMusic);
    bool isAudioPause(const eng::Ref<eng::Voice>& audio) const;
};

}  // namespace city

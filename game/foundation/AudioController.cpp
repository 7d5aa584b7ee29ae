/*
 * Starts, stops and pauses the game's voices by AudioType and sets the volume of the looping ones.
 * play() and stop() turn an id into a voice field with a switch, and looping voices are remembered
 * in two lists, one for music and one for sounds, which the on/off and volume methods walk. A loop
 * is listed even while its setting is off, so turning the setting on can start it later. The
 * engine and machine-gun voices are also tracked by position in a pair of lists, which lets
 * pauseSounds() note what was running and resumeSounds() start just that.
 */
#include "game/foundation/AudioController.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Rnd.h"
#include "game/foundation/GlobalInf.h"

namespace city {

// The strings are the names by which field data is matched, so they must stay as spelled,
// audioThrotte included. A voice that is not bound stays empty and is passed over when used.
void AudioController::reflect(eng::Reflect<AudioController>& r) {
    r.field("musicMenu", &AudioController::musicMenu)
        .field("musicCity", &AudioController::musicCity)
        .field("musicDriving", &AudioController::musicDriving)
        .field("musicFighting", &AudioController::musicFighting)
        .field("audioButton1", &AudioController::audioButton1)
        .field("audioButton2", &AudioController::audioButton2)
        .field("audioGetItem", &AudioController::audioGetItem)
        .field("audioUpgrade", &AudioController::audioUpgrade)
        .field("audioNumRoll", &AudioController::audioNumRoll)
        .field("audioPickItem", &AudioController::audioPickItem)
        .field("audioPickCash", &AudioController::audioPickCash)
        .field("audioHandGun", &AudioController::audioHandGun)
        .field("audioMachineGun", &AudioController::audioMachineGun)
        .field("audioEngine", &AudioController::audioEngine)
        .field("audioThrotte", &AudioController::audioThrotte)
        .field("audioBrake", &AudioController::audioBrake)
        .field("audioHitHuman", &AudioController::audioHitHuman)
        .field("audioHitCar", &AudioController::audioHitCar)
        .field("audioHitWall", &AudioController::audioHitWall)
        .field("audioSlotStick", &AudioController::audioSlotStick)
        .field("audioSlotRoll", &AudioController::audioSlotRoll)
        .field("audioSlotStop", &AudioController::audioSlotStop)
        .field("audioCountDown", &AudioController::audioCountDown)
        .field("audioStar", &AudioController::audioStar)
        .field("audioExplode", &AudioController::audioExplode)
        .field("audioReload", &AudioController::audioReload)
        .field("audioCarLaunch", &AudioController::audioCarLaunch)
        .field("audioPause", &AudioController::audioPause)
        .field("audioCarHitHuman", &AudioController::audioCarHitHuman)
        .field("audioCarHitCar", &AudioController::audioCarHitCar)
        .field("audioCarHitWall", &AudioController::audioCarHitWall)
        .field("audioAIMachineGun", &AudioController::audioAIMachineGun)
        .field("audioPunchPerson", &AudioController::audioPunchPerson)
        .field("audioStarLabel", &AudioController::audioStarLabel)
        .field("audioManPunched", &AudioController::audioManPunched)
        .field("audioWomenPunched", &AudioController::audioWomenPunched)
        .field("audioManScream", &AudioController::audioManScream)
        .field("audioWomenScream", &AudioController::audioWomenScream)
        .field("audioCarAlarm", &AudioController::audioCarAlarm)
        .field("audioManScream2", &AudioController::audioManScream2)
        .field("audioWomenScream2", &AudioController::audioWomenScream2);
}

// The first controller created becomes the shared instance and a later one does not replace it.
// The pause lists are built here from the voice fields, so those must be filled in by now.
void AudioController::onCreate() {
    if (!instance) instance = this;
    initAudioList();
}

// The order is fixed: slot 0 is the engine and slot 1 the machine gun. stop() clears the flags by
// these numbers, and the loops over both lists count to 2.
void AudioController::initAudioList() {
    willPauseAudioList = {audioEngine, audioMachineGun};
    isAudioPlayingList = {false, false};
}

namespace {

// Tells whether a reference points to a voice; the methods ask this before using one.
bool present(const eng::Ref<eng::Voice>& v) {
    return static_cast<bool>(v);
}

}  // namespace

// The switch only chooses the voice and two flags, and the steps after it are shared. music
// selects the list, the setting and the volume. skip leaves a voice alone if it is already
// running; without it each call starts the voice again, as a button click needs.
void AudioController::play(AudioType audioType) {
    eng::Ref<eng::Voice>* src = nullptr;
    bool music = false;
    bool skip = false;
    switch (audioType) {
        case AudioType::MENU:
            src = &musicMenu;
            music = skip = true;
            break;
        case AudioType::CITY:
            src = &musicCity;
            music = skip = true;
            break;
        case AudioType::DRIVING:
            src = &musicDriving;
            music = skip = true;
            break;
        case AudioType::FIGHTING:
            src = &musicFighting;
            music = skip = true;
            break;
        // The next four ids are sounds that may be asked for again while still running. With skip
        // set, a repeated call does not throw the sound back to its start.
        case AudioType::NUM_ROLL:
            src = &audioNumRoll;
            skip = true;
            break;
        case AudioType::MACHINE_GUN:
            src = &audioMachineGun;
            skip = true;
            break;
        case AudioType::ENGINE:
            src = &audioEngine;
            skip = true;
            break;
        case AudioType::SLOT_ROLL:
            src = &audioSlotRoll;
            skip = true;
            break;
        case AudioType::MANSCREAM:
        case AudioType::WOMENSCREAM: {
            const bool man = audioType == AudioType::MANSCREAM;
            // These are references to the fields, not copies, so src can point at them after this
            // case ends. If the variant drawn is empty, the check after the switch makes the call
            // do nothing.
            eng::Ref<eng::Voice>& first = man ? audioManScream : audioWomenScream;
            eng::Ref<eng::Voice>& second = man ? audioManScream2 : audioWomenScream2;
            // A scream already running plays again from the start; otherwise either variant, half and half.
            if (present(first) && first->isPlaying())
                src = &first;
            else if (present(second) && second->isPlaying())
                src = &second;
            else
                src = eng::rnd().rangeInt(0, 2) == 0 ? &second : &first;
            break;
        }
        case AudioType::BUTTON1:
            src = &audioButton1;
            break;
        case AudioType::BUTTON2:
            src = &audioButton2;
            break;
        case AudioType::GET_ITEM:
            src = &audioGetItem;
            break;
        case AudioType::UPGRADE:
            src = &audioUpgrade;
            break;
        case AudioType::PICK_ITEM:
            src = &audioPickItem;
            break;
        case AudioType::PICK_CASH:
            src = &audioPickCash;
            break;
        case AudioType::HANDGUN:
            src = &audioHandGun;
            break;
        case AudioType::THROTTE:
            src = &audioThrotte;
            break;
        case AudioType::BRAKE:
            src = &audioBrake;
            break;
        case AudioType::HIT_HUMAN:
            src = &audioHitHuman;
            break;
        case AudioType::HIT_CAR:
            src = &audioHitCar;
            break;
        case AudioType::HIT_WALL:
            src = &audioHitWall;
            break;
        case AudioType::SLOT_STICK:
            src = &audioSlotStick;
            break;
        case AudioType::SLOT_STOP:
            src = &audioSlotStop;
            break;
        case AudioType::COUNT_DOWN:
            src = &audioCountDown;
            break;
        case AudioType::STAR:
            src = &audioStar;
            break;
        case AudioType::EXPLODE:
            src = &audioExplode;
            break;
        case AudioType::RELOAD:
            src = &audioReload;
            break;
        case AudioType::CAR_LAUNCH:
            src = &audioCarLaunch;
            break;
        case AudioType::PAUSE:
            src = &audioPause;
            break;
        case AudioType::CAR_HIT_CAR:
            src = &audioCarHitCar;
            break;
        case AudioType::CAR_HIT_HUMAN:
            src = &audioCarHitHuman;
            break;
        case AudioType::CAR_HIT_WALL:
            src = &audioCarHitWall;
            break;
        case AudioType::AIMACHINEGUN:
            src = &audioAIMachineGun;
            break;
        case AudioType::PUNCH_PERSON:
            src = &audioPunchPerson;
            break;
        case AudioType::STAR_LABEL:
            src = &audioStarLabel;
            break;
        case AudioType::MANPUNCHED:
            src = &audioManPunched;
            break;
        case AudioType::WOMENPUNCHED:
            src = &audioWomenPunched;
            break;
        case AudioType::CARALARM:
            src = &audioCarAlarm;
            break;
        default:
            return;  // NONE and anything outside the ids
    }
    // A missing source plays nothing; tested first so no step reads it.
    if (!src || !present(*src)) return;
    eng::Voice& v = **src;
    // Comes before the list is touched, so a repeated request for a running voice changes nothing
    // at all.
    if (skip && v.isPlaying()) return;
    // Only loops are remembered. A one-shot asked for while sound is off is dropped and is not
    // made up for when sound comes back on.
    if (v.loop()) addToLooplist(*src, music);
    if (music) {
        if (v.isPlaying()) return;
        if (GlobalInf::musicFlag) {
            // Each start sets the volume to full again, replacing whatever updateMusicVolume() had
            // set before.
            v.setVolume(1.0f);
            v.play();
        }
    } else if (GlobalInf::soundFlag) {
        // Sounds start a little below the music's level, at 0.8, likewise replacing an earlier
        // updateSoundVolume().
        v.setVolume(0.8f);
        v.play();
    }
}

// Accepts only the eight ids that play() treats as running on, which are the four music tracks,
// the two rolls, the machine gun and the engine. Any other id is ignored and that sound plays to
// its end.
void AudioController::stop(AudioType soundType) {
    eng::Ref<eng::Voice>* src = nullptr;
    bool music = false;
    switch (soundType) {
        case AudioType::MENU:
            src = &musicMenu;
            music = true;
            break;
        case AudioType::CITY:
            src = &musicCity;
            music = true;
            break;
        case AudioType::DRIVING:
            src = &musicDriving;
            music = true;
            break;
        case AudioType::FIGHTING:
            src = &musicFighting;
            music = true;
            break;
        case AudioType::NUM_ROLL:
            src = &audioNumRoll;
            break;
        case AudioType::MACHINE_GUN:
            src = &audioMachineGun;
            // Clears the note made by pauseSounds(). If the gun is stopped during a pause,
            // resumeSounds() then leaves it silent instead of starting it again.
            isAudioPlayingList[1] = false;
            break;
        case AudioType::ENGINE:
            src = &audioEngine;
            // Same for the engine, in slot 0: leaving the car during a pause must not bring its
            // sound back.
            isAudioPlayingList[0] = false;
            break;
        case AudioType::SLOT_ROLL:
            src = &audioSlotRoll;
            break;
        default:
            return;
    }
    if (!present(*src)) return;
    (*src)->stop();
    // Once off the list, the voice is no longer started by turnOnMusic() or turnOnSound().
    removeFromLoopList(*src, music);
}

// The voices stay on the list, so turnOnMusic() knows what to start again. The setting in
// GlobalInf is neither read nor changed here.
void AudioController::turnOffMusic() {
    for (auto& v : currentLoopAudioList_Music)
        if (present(v)) v->stop();
}
void AudioController::turnOnMusic() {
    for (auto& v : currentLoopAudioList_Music)
        if (present(v)) v->play();
}
// Voices noted by pauseSounds() are left out, so a paused engine loop keeps its place instead of
// being stopped.
void AudioController::turnOffSound() {
    for (auto& v : currentLoopAudioList_Sound)
        if (present(v) && !isAudioPause(v)) v->stop();
}
// The same exception the other way round: turning sound on during a pause must not start the
// engine or the gun before resumeSounds() does.
void AudioController::turnOnSound() {
    for (auto& v : currentLoopAudioList_Sound)
        if (present(v) && !isAudioPause(v)) v->play();
}

// Works in two passes, first noting which of the two voices were in use and then pausing those.
void AudioController::pauseSounds() {
    for (size_t i = 0; i < 2; ++i) {
        isAudioPlayingList[i] = false;
        const auto& v = willPauseAudioList[i];
        // A voice that is not playing but stands past 0.01 still counts. If pauseSounds() is
        // called twice, the second call finds the engine paused at, say, 0.5 and keeps its flag,
        // so it will still resume.
        if (present(v)) isAudioPlayingList[i] = v->isPlaying() || v->position() > 0.01f;
    }
    for (size_t i = 0; i < 2; ++i)
        if (isAudioPlayingList[i] && present(willPauseAudioList[i])) willPauseAudioList[i]->pause();
}

// Acts only on voices flagged by pauseSounds(). A loop goes on from where it was paused, while a
// one-shot is stopped first so that play() begins at its start.
void AudioController::resumeSounds() {
    for (size_t i = 0; i < 2; ++i) {
        const auto& v = willPauseAudioList[i];
        // A one-shot starts over rather than resuming mid-way.
        if (isAudioPlayingList[i] && present(v) && !v->loop()) v->stop();
    }
    for (size_t i = 0; i < 2; ++i)
        if (isAudioPlayingList[i] && present(willPauseAudioList[i])) willPauseAudioList[i]->play();
}

// Forgets the listed voices without stopping them; afterwards the on/off and volume methods have
// nothing to act on until play() lists a loop again.
void AudioController::reset() {
    currentLoopAudioList_Music.clear();
    currentLoopAudioList_Sound.clear();
}

// Stops the four music tracks through their fields, so a track is reached even if it is not on the
// list, and then empties both lists.
void AudioController::stopAll() {
    for (auto* m : {&musicMenu, &musicCity, &musicDriving, &musicFighting})
        if (present(*m)) (*m)->stop();
    reset();
    // With the flags down, a later resumeSounds() starts nothing from before this call.
    isAudioPlayingList = {false, false};
}

// Reaches listed music only, and lasts until the next play() of a track puts it back to 1.0.
void AudioController::updateMusicVolume(float volum) {
    for (auto& v : currentLoopAudioList_Music)
        if (present(v)) v->setVolume(volum);
}
// One-shot sounds are never listed, so this does not touch them; they keep the 0.8 that play()
// gives them.
void AudioController::updateSoundVolume(float volum) {
    for (auto& v : currentLoopAudioList_Sound)
        if (present(v)) v->setVolume(volum);
}

// Adds a voice only if it is not there yet. Stopping and starting a loop through the settings can
// therefore not list it twice, and one removal is enough.
void AudioController::addToLooplist(const eng::Ref<eng::Voice>& audio, bool isMusic) {
    auto& list = isMusic ? currentLoopAudioList_Music : currentLoopAudioList_Sound;
    if (std::find(list.begin(), list.end(), audio) == list.end()) list.push_back(audio);
}

// Closes the gap and keeps the order of the rest. A voice that is not listed leaves the list as it
// was, so stop() may be called for one that was never started.
void AudioController::removeFromLoopList(const eng::Ref<eng::Voice>& audio, bool isMusic) {
    auto& list = isMusic ? currentLoopAudioList_Music : currentLoopAudioList_Sound;
    list.erase(std::remove(list.begin(), list.end(), audio), list.end());
}

// True only for the engine or machine-gun voice while its flag is set. The comparison is by
// reference, so callers check first that the voice is present, as an empty one could match an
// empty slot.
bool AudioController::isAudioPause(const eng::Ref<eng::Voice>& audio) const {
    for (size_t i = 0; i < 2; ++i)
        if (willPauseAudioList[i] == audio && isAudioPlayingList[i]) return true;
    return false;
}

ENG_REGISTER(AudioController)

}  // namespace city

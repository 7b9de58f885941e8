#pragma once
// The program's one set of sound players: one MP3 player, one MIDI player and any number of WAV players.
// All playback is asynchronous. The audio device is opened when a sound starts and closed a few seconds after
// the last one stops (when the message loop turns), so a pause and a quick resume cost little and nothing
// runs for sound once all has been quiet for a while. Without an audio device nothing plays: the calls that
// report a result give false, the others do nothing.
#include "platform/text.h"

namespace platform {

// Turns sound on. The device is not touched yet: a machine without sound hears of it (and SDL prints its
// complaints) only when something is asked to sound. Always true.
bool InitSound();
// Stops everything, closes the audio device if it is open and turns sound off.
void ShutdownSound();

// Removes the current MP3 player, then plays the MP3 file `count` times (-1: endlessly). Empty path: nothing.
void PlayMp3(const Text& path, int count = 1);
// Pauses the MP3 player if there is one.
void PauseMp3();
// Plays a WAV (RIFF/WAVE) or MIDI file, once or in an endless loop. A new MIDI replaces the MIDI that plays;
// WAVs sound together. False, and nothing played, for any other content, an empty path or an unreadable file.
bool PlayMusic(const Text& path, bool loop);
// Stops the MP3 player, the MIDI and every WAV.
void StopAllSound();

// What the players are doing now (for diagnostics and tests).
struct SoundActivity {
    bool deviceOpen = false;     // sound is on (InitSound ran): players may be started
    bool deviceRunning = false;  // the audio device is open now: something sounds, or stopped moments ago
    bool mp3Player = false;      // an MP3 player exists: sounding, paused or played to its end
    bool mp3Paused = false;
    bool mp3Sounding = false;  // the MP3 player plays and has not reached its end
    bool midiSounding = false;
    int wavsSounding = 0;
};
SoundActivity GetSoundActivity();

}  // namespace platform

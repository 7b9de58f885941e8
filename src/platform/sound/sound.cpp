#include "platform/sound/sound.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <atomic>
#include <memory>

#include "platform/sound/device.h"
#include "platform/sound/file_kind.h"
#include "platform/sound/midi_file.h"
#include "platform/sound/midi_source.h"
#include "platform/sound/mp3_source.h"
#include "platform/sound/stream_channel.h"
#include "platform/sound/wav_players.h"

namespace platform {
namespace {

// A standard MIDI file is small; anything larger than this is not played.
constexpr std::size_t kLargestMidiFile = 16 * 1024 * 1024;
constexpr std::size_t kKindBytes = 12;
// How long the device stays open after the last sound has stopped. Opening and closing it costs tens of
// milliseconds on the GUI thread (closing waits for SDL's audio thread to finish its buffer), so a pause and
// a resume in quick succession keep it; a player left paused longer closes it and uses no processor for
// sound.
constexpr int kCloseDelayMs = 3000;

// The program's one set of players. The audio device is open while one of them sounds and for a few seconds
// after the last has stopped. Members go in
// reverse order: the players before the synthesizer that one of them renders with, and everything before the
// device.
struct SoundSystem {
    std::unique_ptr<detail::AudioDevice> device;
    std::unique_ptr<detail::MidiSynth>
        midiSynth;  // made when the first MIDI piece plays; outlives the device
    detail::StreamChannel mp3{detail::kMp3Channel};
    detail::StreamChannel midi{detail::kMidiChannel};
    detail::WavPlayers wavs;

    // Runs on the GUI thread; made with the sound system, so it belongs to the thread that turns sound on.
    QTimer closeTimer;

    SoundSystem() {
        closeTimer.setSingleShot(true);
        closeTimer.setInterval(kCloseDelayMs);
        QObject::connect(&closeTimer, &QTimer::timeout, [this] { CloseNowIfSilent(); });
    }

    bool OpenDevice() {
        closeTimer.stop();
        if (!device) device = detail::AudioDevice::Open();
        return device != nullptr;
    }

    bool AnySounding() { return mp3.Sounding() || midi.Sounding() || wavs.Sounding() > 0; }

    // With nothing left sounding the device closes a few seconds later, unless a sound starts meanwhile.
    // Without a message loop to time the delay it closes at once.
    void CloseWhenSilent() {
        if (!device || AnySounding()) return;
        if (!QCoreApplication::instance()) {
            CloseNowIfSilent();
            return;
        }
        if (!closeTimer.isActive()) closeTimer.start();
    }

    // With nothing sounding the device closes, and with it SDL's audio thread. A paused or finished MP3
    // player stays (it is never resumed; the next PlayMp3 or StopAllSound removes it).
    void CloseNowIfSilent() {
        if (!device || AnySounding()) return;
        mp3.Detach();
        midi.Detach();
        wavs.StopAll();
        device.reset();
    }
};

std::unique_ptr<SoundSystem> g_sound;
std::atomic<bool> g_idleCheckPosted{false};

bool PlayMidi(SoundSystem& sound, const Text& path, bool loop) {
    const auto bytes = detail::ReadFileStart(path, kLargestMidiFile + 1);
    if (!bytes || bytes->size() > kLargestMidiFile) return false;
    // Only a file that reads into a song with something to sound is played; the check runs before the MIDI
    // that plays is touched, so a refused file leaves it playing.
    auto song = detail::ReadMidiSong(*bytes, detail::kOutputRate);
    if (!song) return false;
    if (!sound.midiSynth) sound.midiSynth = detail::MidiSynth::Create();
    if (!sound.midiSynth) return false;
    // The synthesizer serves one piece at a time: the MIDI that plays ends before the new one starts.
    sound.midi.Stop();
    if (!sound.OpenDevice()) return false;
    sound.midi.Start(sound.midiSynth->OpenSource(std::move(*song), loop));
    return sound.midi.HasSource();
}

}  // namespace

namespace detail {

void RequestIdleCheck() {
    // One check waits in the GUI thread's queue at a time; it runs when the message loop next turns.
    if (g_idleCheckPosted.exchange(true)) return;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        g_idleCheckPosted = false;
        return;
    }
    QMetaObject::invokeMethod(
        application,
        [] {
            g_idleCheckPosted = false;
            if (g_sound) g_sound->CloseWhenSilent();
        },
        Qt::QueuedConnection);
}

}  // namespace detail

bool InitSound() {
    if (!g_sound) g_sound = std::make_unique<SoundSystem>();
    return true;
}

void ShutdownSound() {
    g_sound.reset();
}

void PlayMp3(const Text& path, int count) {
    if (!g_sound) return;
    g_sound->mp3.Stop();
    if (auto source = detail::OpenMp3Source(path, count); source && g_sound->OpenDevice()) {
        g_sound->mp3.Start(std::move(source));
    }
    g_sound->CloseWhenSilent();
}

void PauseMp3() {
    if (!g_sound) return;
    g_sound->mp3.Pause();
    g_sound->CloseWhenSilent();
}

bool PlayMusic(const Text& path, bool loop) {
    if (!g_sound || path.empty()) return false;
    const auto head = detail::ReadFileStart(path, kKindBytes);
    if (!head) return false;
    bool playing = false;
    switch (detail::KindOfMusic(*head)) {
        case detail::MusicKind::kWav:
            playing = g_sound->wavs.Play(path, loop, [] { return g_sound->OpenDevice(); });
            break;
        case detail::MusicKind::kMidi:
            playing = PlayMidi(*g_sound, path, loop);
            break;
        case detail::MusicKind::kOther:
            break;
    }
    g_sound->CloseWhenSilent();
    return playing;
}

void StopAllSound() {
    if (!g_sound) return;
    g_sound->mp3.Stop();
    g_sound->midi.Stop();
    g_sound->wavs.StopAll();
    g_sound->CloseWhenSilent();
}

SoundActivity GetSoundActivity() {
    SoundActivity activity;
    if (!g_sound) return activity;
    activity.deviceOpen = true;
    activity.deviceRunning = g_sound->device != nullptr;
    activity.mp3Player = g_sound->mp3.HasSource();
    activity.mp3Paused = g_sound->mp3.Paused();
    activity.mp3Sounding = g_sound->mp3.Sounding();
    activity.midiSounding = g_sound->midi.Sounding();
    activity.wavsSounding = g_sound->wavs.Sounding();
    return activity;
}

}  // namespace platform

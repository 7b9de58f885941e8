#include "platform/sound.h"

#include <filesystem>
#include <memory>

#include "platform/sound_device.h"
#include "platform/sound_file_kind.h"
#include "platform/sound_midi_source.h"
#include "platform/sound_mp3_source.h"
#include "platform/sound_stream_channel.h"
#include "platform/sound_wav_players.h"

namespace platform {
namespace {

// A standard MIDI file is small; anything larger than this is not played.
constexpr std::uintmax_t kLargestMidiFile = 16 * 1024 * 1024;
constexpr std::size_t kKindBytes = 12;

// The program's one set of players. Members go in reverse order: the players before the synthesizer that
// one of them renders with, and everything before the device.
struct SoundSystem {
    std::unique_ptr<detail::AudioDevice> device;
    std::unique_ptr<detail::MidiSynth> midiSynth;  // made when the first MIDI piece plays
    detail::StreamChannel mp3{detail::kMp3Channel};
    detail::StreamChannel midi{detail::kMidiChannel};
    detail::WavPlayers wavs;

    explicit SoundSystem(std::unique_ptr<detail::AudioDevice> opened) : device(std::move(opened)) {}
};

std::unique_ptr<SoundSystem> g_sound;

bool PlayMidi(SoundSystem& sound, const Text& path, bool loop) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kLargestMidiFile) return false;
    auto bytes = detail::ReadFileStart(path, static_cast<std::size_t>(size));
    if (!bytes || bytes->size() != size) return false;
    if (!sound.midiSynth) sound.midiSynth = detail::MidiSynth::Create();
    if (!sound.midiSynth) return false;
    // The MIDI that plays ends before the new one is read: the synthesizer serves one piece at a time.
    sound.midi.Stop();
    auto source = sound.midiSynth->OpenSource(*bytes, loop);
    if (!source) return false;
    sound.midi.Start(std::move(source));
    return sound.midi.HasSource();
}

}  // namespace

bool InitSound() {
    if (g_sound) return true;
    auto device = detail::AudioDevice::Open();
    if (!device) return false;
    g_sound = std::make_unique<SoundSystem>(std::move(device));
    return true;
}

void ShutdownSound() {
    g_sound.reset();
}

void PlayMp3(const Text& path, int count) {
    if (!g_sound) return;
    g_sound->mp3.Stop();
    if (auto source = detail::OpenMp3Source(path, count)) g_sound->mp3.Start(std::move(source));
}

void PauseMp3() {
    if (g_sound) g_sound->mp3.Pause();
}

bool PlayMusic(const Text& path, bool loop) {
    if (!g_sound || path.empty()) return false;
    const auto head = detail::ReadFileStart(path, kKindBytes);
    if (!head) return false;
    switch (detail::KindOfMusic(*head)) {
        case detail::MusicKind::kWav:
            return g_sound->wavs.Play(path, loop);
        case detail::MusicKind::kMidi:
            return PlayMidi(*g_sound, path, loop);
        case detail::MusicKind::kOther:
            break;
    }
    return false;
}

void StopAllSound() {
    if (!g_sound) return;
    g_sound->mp3.Stop();
    g_sound->midi.Stop();
    g_sound->wavs.StopAll();
}

SoundActivity GetSoundActivity() {
    SoundActivity activity;
    if (!g_sound) return activity;
    activity.deviceOpen = true;
    activity.mp3Player = g_sound->mp3.HasSource();
    activity.mp3Paused = g_sound->mp3.Paused();
    activity.mp3Sounding = g_sound->mp3.Sounding();
    activity.midiSounding = g_sound->midi.Sounding();
    activity.wavsSounding = g_sound->wavs.Sounding();
    return activity;
}

}  // namespace platform

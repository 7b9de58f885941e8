/*
 * Plays MIDI data through a FluidSynth synthesizer that the audio thread pulls samples from.
 * MidiSynth::Create builds settings and one synthesizer at the output rate and loads the first
 * listed sound font that exists and loads. OpenSource then puts a sequencer for one MIDI file on
 * that synthesizer and wraps it in a MidiSource, whose Render writes interleaved frames and marks
 * the source ended once the sequencer is done. MidiSource holds only a raw pointer to the
 * synthesizer MidiSynth owns, so each source must go before its MidiSynth.
 */
#include "platform/sound_midi_source.h"

#include <fluidsynth.h>

#include <array>
#include <filesystem>

#include "platform/sound_device.h"

namespace platform::detail {
namespace {

constexpr std::array kSoundFonts = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                    "/usr/share/sounds/sf2/default-GM.sf2"};
// TimGM6mb is quiet at FluidSynth's usual gain of 0.2; this brings a chord near the loudness of ordinary
// music.
constexpr double kGain = 0.8;

struct SettingsDelete {
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDelete {
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
struct PlayerDelete {
    void operator()(fluid_player_t* player) const { delete_fluid_player(player); }
};

// The static initializer makes this run once per process; a null function for each level drops
// FluidSynth's log output at that level.
void SilenceLibraryMessages() {
    static const bool done = [] {
        for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)done;
}

class MidiSource final : public PcmSource {
  public:
    MidiSource(fluid_synth_t* synth, std::unique_ptr<fluid_player_t, PlayerDelete> player)
        : synth_(synth), player_(std::move(player)) {}

    ~MidiSource() override {
        // The sequencer goes; notes still sounding must not carry over into the next piece.
        player_.reset();
        // The player is deleted first so it cannot feed new notes while the reset stops every
        // voice.
        fluid_synth_system_reset(synth_);
    }

    void Render(std::int16_t* out, int frames) noexcept override {
        // Rendering also drives the sequencer, which runs on the synthesizer's sample clock.
        fluid_synth_write_s16(synth_, frames, out, 0, kOutputChannels, out, 1, kOutputChannels);
        // The status is read after rendering, so the last notes are delivered before Ended turns
        // true.
        if (!Ended() && fluid_player_get_status(player_.get()) == FLUID_PLAYER_DONE) MarkEnded();
    }

  private:
    fluid_synth_t* synth_;
    std::unique_ptr<fluid_player_t, PlayerDelete> player_;
};

}  // namespace

struct MidiSynth::Parts {
    std::unique_ptr<fluid_settings_t, SettingsDelete> settings;
    std::unique_ptr<fluid_synth_t, SynthDelete> synth;
};

MidiSynth::MidiSynth(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

MidiSynth::~MidiSynth() {
    // The synthesizer goes before its settings.
    parts_->synth.reset();
}

std::unique_ptr<MidiSynth> MidiSynth::Create() {
    SilenceLibraryMessages();
    auto parts = std::make_unique<Parts>();
    parts->settings.reset(new_fluid_settings());
    if (!parts->settings) return nullptr;
    // The synthesizer renders at the mixer's rate, so its frames need no conversion.
    fluid_settings_setnum(parts->settings.get(), "synth.sample-rate", kOutputRate);
    fluid_settings_setnum(parts->settings.get(), "synth.gain", kGain);
    // Rendering happens on the mixer's thread; the synthesizer starts no threads of its own.
    fluid_settings_setint(parts->settings.get(), "synth.cpu-cores", 1);
    parts->synth.reset(new_fluid_synth(parts->settings.get()));
    if (!parts->synth) return nullptr;
    bool loaded = false;
    // A missing file or a failed load tries the next path; if none loads, Create gives nullptr.
    for (const char* font : kSoundFonts) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(font, error)) continue;
        if (fluid_synth_sfload(parts->synth.get(), font, 1) != FLUID_FAILED) {
            loaded = true;
            break;
        }
    }
    if (!loaded) return nullptr;
    return std::make_unique<MidiSynth>(std::move(parts));
}

std::unique_ptr<PcmSource> MidiSynth::OpenSource(const std::vector<std::uint8_t>& midiFile, bool loop) {
    // Each call makes a new player on the shared synthesizer; on any failure PlayerDelete frees it
    // and nullptr is returned.
    std::unique_ptr<fluid_player_t, PlayerDelete> player(new_fluid_player(parts_->synth.get()));
    if (!player) return nullptr;
    if (fluid_player_add_mem(player.get(), midiFile.data(), midiFile.size()) != FLUID_OK) return nullptr;
    // -1 loops endlessly, 1 plays once.
    fluid_player_set_loop(player.get(), loop ? -1 : 1);
    if (fluid_player_play(player.get()) != FLUID_OK) return nullptr;
    return std::make_unique<MidiSource>(parts_->synth.get(), std::move(player));
}

}  // namespace platform::detail

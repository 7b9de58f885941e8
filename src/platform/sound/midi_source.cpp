#include "platform/sound/midi_source.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "platform/sound/device.h"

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

void SilenceLibraryMessages() {
    static const bool done = [] {
        for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)done;
}

// Plays a song by sending its events to the synthesizer at their frames and rendering the frames between
// them. The work of one call is bounded: each pass of a looping piece takes at least one frame, and a call
// that would have to send more events than any music needs gives up the piece (silence) instead of going on.
class MidiSource final : public PcmSource {
  public:
    MidiSource(fluid_synth_t* synth, MidiSong song, bool loop)
        : synth_(synth), song_(std::move(song)), loop_(loop && song_.endFrame > 0) {}

    ~MidiSource() override {
        // Notes still sounding must not carry over into the next piece.
        fluid_synth_system_reset(synth_);
    }

    void Render(std::int16_t* out, int frames) noexcept override {
        int done = 0;
        int sent = 0;
        while (done < frames && !Ended()) {
            while (next_ < song_.events.size() && song_.events[next_].frame <= position_) {
                if (++sent > kMostEventsPerCall) {
                    // Far more than music sends in a few milliseconds: the piece makes no progress.
                    GiveUp();
                    break;
                }
                Send(song_.events[next_++]);
            }
            if (Ended()) break;
            const bool piecePlayed = next_ == song_.events.size() && position_ >= song_.endFrame;
            if (piecePlayed && loop_) {
                // The next pass starts at once, so the loop has no gap; notes held over the seam are
                // released.
                position_ = 0;
                next_ = 0;
                for (int channel = 0; channel < kChannels; ++channel) {
                    fluid_synth_cc(synth_, channel, kResetControllers, 0);
                    fluid_synth_cc(synth_, channel, kAllNotesOff, 0);
                }
                continue;
            }
            std::uint64_t step = static_cast<std::uint64_t>(frames - done);
            if (next_ < song_.events.size()) step = std::min(step, song_.events[next_].frame - position_);
            if (position_ < song_.endFrame) step = std::min(step, song_.endFrame - position_);
            if (piecePlayed) {
                // Played once: the last notes ring out, then the piece has ended.
                if (tail_ >= kLongestTail || fluid_synth_get_active_voice_count(synth_) == 0) {
                    MarkEnded();
                    break;
                }
                tail_ += step;
            }
            const int count = static_cast<int>(step);
            std::int16_t* at = out + static_cast<std::ptrdiff_t>(done) * kOutputChannels;
            fluid_synth_write_s16(synth_, count, at, 0, kOutputChannels, at, 1, kOutputChannels);
            done += count;
            position_ += step;
        }
        if (done < frames) {
            std::fill(out + static_cast<std::ptrdiff_t>(done) * kOutputChannels,
                      out + static_cast<std::ptrdiff_t>(frames) * kOutputChannels, std::int16_t{0});
        }
    }

  private:
    static constexpr int kChannels = 16;
    static constexpr int kResetControllers = 121;
    static constexpr int kAllNotesOff = 123;
    static constexpr int kMostEventsPerCall = 20000;
    static constexpr std::uint64_t kLongestTail = 2 * kOutputRate;

    void Send(const MidiEvent& e) noexcept {
        const int channel = e.status & 0x0F;
        switch (e.status & 0xF0) {
            case 0x80:
                fluid_synth_noteoff(synth_, channel, e.data1);
                break;
            case 0x90:
                // A note-on with velocity 0 is a note-off.
                if (e.data2 == 0)
                    fluid_synth_noteoff(synth_, channel, e.data1);
                else
                    fluid_synth_noteon(synth_, channel, e.data1, e.data2);
                break;
            case 0xA0:
                fluid_synth_key_pressure(synth_, channel, e.data1, e.data2);
                break;
            case 0xB0:
                fluid_synth_cc(synth_, channel, e.data1, e.data2);
                break;
            case 0xC0:
                fluid_synth_program_change(synth_, channel, e.data1);
                break;
            case 0xD0:
                fluid_synth_channel_pressure(synth_, channel, e.data1);
                break;
            case 0xE0:
                fluid_synth_pitch_bend(synth_, channel, e.data1 | e.data2 << 7);
                break;
            case 0xF0: {
                const auto& body = song_.sysex[e.sysex];
                fluid_synth_sysex(synth_, reinterpret_cast<const char*>(body.data()),
                                  static_cast<int>(body.size()), nullptr, nullptr, nullptr, 0);
                break;
            }
            default:
                break;
        }
    }

    void GiveUp() noexcept {
        for (int channel = 0; channel < kChannels; ++channel) fluid_synth_all_sounds_off(synth_, channel);
        MarkEnded();
    }

    fluid_synth_t* synth_;
    MidiSong song_;
    bool loop_;
    std::size_t next_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t tail_ = 0;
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
    fluid_settings_setnum(parts->settings.get(), "synth.sample-rate", kOutputRate);
    fluid_settings_setnum(parts->settings.get(), "synth.gain", kGain);
    // Rendering happens on the mixer's thread; the synthesizer starts no threads of its own.
    fluid_settings_setint(parts->settings.get(), "synth.cpu-cores", 1);
    parts->synth.reset(new_fluid_synth(parts->settings.get()));
    if (!parts->synth) return nullptr;
    bool loaded = false;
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

std::unique_ptr<PcmSource> MidiSynth::OpenSource(MidiSong song, bool loop) {
    return std::make_unique<MidiSource>(parts_->synth.get(), std::move(song), loop);
}

}  // namespace platform::detail

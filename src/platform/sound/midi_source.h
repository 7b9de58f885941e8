#pragma once
// MIDI pieces rendered by a FluidSynth synthesizer with the General MIDI sound font.
// One synthesizer serves every piece (its sound font loads once); the pieces are sequenced here, on the audio
// thread, from songs read and checked beforehand, so no call into the synthesizer can run without bound.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/midi_file.h"
#include "platform/sound/stream_channel.h"

namespace platform::detail {

class MidiSynth {
  public:
    // nullptr when the synthesizer or its sound font cannot be had.
    static std::unique_ptr<MidiSynth> Create();
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // A source playing the song once or endlessly. At most one source of a synthesizer may exist at a time:
    // it silences the synthesizer when it goes.
    std::unique_ptr<PcmSource> OpenSource(MidiSong song, bool loop);

    // The library's objects, kept out of this header.
    struct Parts;
    explicit MidiSynth(std::unique_ptr<Parts> parts);

  private:
    std::unique_ptr<Parts> parts_;
};

}  // namespace platform::detail

#pragma once
// A standard MIDI file read into one timeline of events, each placed at the output frame where it sounds.
// Reading checks everything a sequencer would trip over, so that a piece that reads can be played with
// bounded work: chunks must lie inside the file, events inside their chunk, and at least one track must hold
// an event that makes or changes sound.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::detail {

struct MidiEvent {
    std::uint64_t frame = 0;  // output frames from the start of the piece
    std::uint8_t status = 0;  // a channel message (0x80-0xEF) or 0xF0 for a system exclusive message
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint32_t sysex = 0;  // index into MidiSong::sysex for 0xF0
};

struct MidiSong {
    std::vector<MidiEvent> events;                 // in the order they sound
    std::vector<std::vector<std::uint8_t>> sysex;  // system exclusive bodies, without F0 and the final F7
    std::uint64_t endFrame = 0;  // where the piece ends: its last event, end-of-track marks included
};

// The song in a file's bytes at `outputRate` frames a second; nullopt when the bytes are no MIDI file, a
// chunk reaches past the end of the file, or no track holds a channel or system exclusive event.
std::optional<MidiSong> ReadMidiSong(std::span<const std::uint8_t> file, int outputRate);

}  // namespace platform::detail

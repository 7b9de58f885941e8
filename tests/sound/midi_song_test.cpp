// Reading a MIDI file into one timeline: where each event sounds, and which files are refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/sound/midi_file.h"

using platform::detail::MidiSong;
using platform::detail::ReadMidiSong;

namespace {

constexpr int kRate = 44100;

std::optional<MidiSong> Read(const std::string& bytes) {
    return ReadMidiSong(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), kRate);
}

std::string Big32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string Track(const std::string& body) {
    return "MTrk" + Big32(static_cast<std::uint32_t>(body.size())) + body;
}

// A header of the given format, track count and division.
std::string Header(int format, int tracks, std::uint16_t division) {
    return std::string("MThd\0\0\0\x06\0", 9) + static_cast<char>(format) + '\0' + static_cast<char>(tracks) +
           static_cast<char>(division >> 8) + static_cast<char>(division & 0xFF);
}

}  // namespace

// 96 ticks a beat at the default 120 beats a minute: a beat is half a second. A tempo change to 1 s a beat
// halves the pace from there on; running status carries the note-on status over.
TEST(MidiSong, EventsSoundAtTheirTimeUnderTheTempoMap) {
    const std::string body = std::string("\0\x90\x3c\x64", 4) +              // tick 0: note on
                             std::string("\x60\x3c\0", 3) +                  // tick 96 (running status): off
                             std::string("\0\xff\x51\x03\x0f\x42\x40", 7) +  // 1,000,000 µs a beat
                             std::string("\x60\x80\x3c\0", 4) +              // tick 192
                             std::string("\x30\xff\x2f\0", 4);               // end at tick 240
    const auto song = Read(Header(0, 1, 96) + Track(body));
    ASSERT_TRUE(song);
    ASSERT_EQ(song->events.size(), 3u);
    EXPECT_EQ(song->events[0].frame, 0u);
    EXPECT_EQ(song->events[1].frame, 22050u);
    EXPECT_EQ(song->events[1].status, 0x90);
    EXPECT_EQ(song->events[1].data2, 0);
    EXPECT_EQ(song->events[2].frame, 22050u + 44100u);
    EXPECT_EQ(song->endFrame, 22050u + 44100u + 22050u);
}

// Format 1: the tempo track and a note track merge into one timeline; SMPTE division counts real time.
TEST(MidiSong, TracksMergeAndSmpteDivisionCountsSeconds) {
    const std::string tempo = Track(std::string("\0\xff\x51\x03\x07\xa1\x20\0\xff\x2f\0", 11));  // 0.5 s
    const std::string notes = Track(std::string("\x81\x40\x90\x40\x50\0\xff\x2f\0", 9));         // tick 192
    const auto beats = Read(Header(1, 2, 96) + tempo + notes);
    ASSERT_TRUE(beats);
    ASSERT_EQ(beats->events.size(), 1u);
    EXPECT_EQ(beats->events[0].frame, 44100u);
    // 25 frames a second, 40 ticks a frame: 1000 ticks a second, so tick 192 is at 0.192 s.
    const auto smpte = Read(Header(1, 2, 0xE728) + tempo + notes);
    ASSERT_TRUE(smpte);
    EXPECT_EQ(smpte->events[0].frame, 8467u);
}

TEST(MidiSong, FilesWithNothingToPlayAreRefused) {
    const std::string note = std::string("\0\x90\x3c\x64\x60\x80\x3c\0\0\xff\x2f\0", 12);
    EXPECT_TRUE(Read(Header(0, 1, 96) + Track(note)));
    const std::string refused[] = {
        Header(0, 1, 96),                                      // header only
        Header(0, 1, 96) + "MTrk" + Big32(0x7FFFFFFF) + note,  // a track longer than the file
        Header(0, 1, 96) + "MTrk" + Big32(0xFFFFFFFF) + note,
        Header(0, 1, 96) + Track(std::string("\0\xff\x2f\0", 4)),  // no event that sounds
        Header(0, 1, 0) + Track(note),                             // no time base
        Header(0, 1, 96) + Track(std::string("\0\x3c\x64", 3)),    // data without a status
        std::string("MThd\0\0\0\x02\0\0", 10) + Track(note),       // a header too short
        "RIFF" + Track(note),
    };
    for (const std::string& bytes : refused) EXPECT_FALSE(Read(bytes)) << testing::PrintToString(bytes);
    // Chunks of other kinds are stepped over; a damaged event ends its track, keeping what came before.
    const auto kept = Read(Header(0, 1, 96) + "XFIH" + Big32(3) + "abc" +
                           Track(std::string("\0\x90\x3c\x64\x60\x80\x3c", 7)));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->events.size(), 1u);
}

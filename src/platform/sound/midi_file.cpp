#include "platform/sound/midi_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace platform::detail {
namespace {

constexpr double kDefaultTempo = 500000.0;  // microseconds a beat: 120 beats a minute
// A piece's time is counted in frames; anything later than this (about 13 years) is clamped there.
constexpr double kLatestFrame = 1.8e13;

// An event as read from one track, before the tracks are merged.
struct TrackEvent {
    std::uint64_t tick = 0;
    std::uint32_t track = 0;
    std::uint32_t order = 0;  // position in its track
    bool tempo = false;
    std::uint32_t microsPerBeat = 0;
    MidiEvent event;
};

class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool AtEnd() const { return at_ >= bytes_.size(); }
    std::size_t Left() const { return bytes_.size() - at_; }
    bool Byte(std::uint8_t& out) {
        if (AtEnd()) return false;
        out = bytes_[at_++];
        return true;
    }
    bool Peek(std::uint8_t& out) const {
        if (AtEnd()) return false;
        out = bytes_[at_];
        return true;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    bool VarLen(std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b)) return false;
            out = (out << 7) | (b & 0x7FU);
            if ((b & 0x80U) == 0) return true;
        }
        return false;
    }
    bool Take(std::size_t count, std::span<const std::uint8_t>& out) {
        if (count > Left()) return false;
        out = bytes_.subspan(at_, count);
        at_ += count;
        return true;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::uint32_t Big32(std::span<const std::uint8_t> b) {
    return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
           static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

bool IsTag(std::span<const std::uint8_t> b, std::string_view tag) {
    return b.size() >= 4 && std::memcmp(b.data(), tag.data(), 4) == 0;
}

int DataBytes(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0U;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

// Reads the events of one track chunk into `out`. A damaged event ends the track there: what came before it
// stays. Gives the tick of the track's last event (its end-of-track mark included).
std::uint64_t ReadTrack(std::span<const std::uint8_t> chunk, std::uint32_t track,
                        std::vector<TrackEvent>& out, std::vector<std::vector<std::uint8_t>>& sysex) {
    Reader in(chunk);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    std::uint32_t order = 0;
    while (!in.AtEnd()) {
        std::uint32_t delta = 0;
        std::uint8_t status = 0;
        if (!in.VarLen(delta) || !in.Peek(status)) break;
        const std::uint64_t at = tick + delta;
        TrackEvent item;
        item.tick = at;
        item.track = track;
        item.order = order++;
        if (status < 0x80) {
            if (running == 0) break;  // a data byte without a status before it
            status = running;
        } else {
            in.Byte(status);
        }
        if (status < 0xF0) {
            running = status;
            std::uint8_t data[2] = {0, 0};
            bool ok = true;
            for (int i = 0; i < DataBytes(status) && ok; ++i) ok = in.Byte(data[i]) && data[i] < 0x80;
            if (!ok) break;
            item.event = {0, status, data[0], data[1], 0};
            out.push_back(item);
        } else if (status == 0xF0 || status == 0xF7) {
            running = 0;
            std::uint32_t length = 0;
            std::span<const std::uint8_t> body;
            if (!in.VarLen(length) || !in.Take(length, body)) break;
            if (status == 0xF0) {
                std::vector<std::uint8_t> message(body.begin(), body.end());
                if (!message.empty() && message.back() == 0xF7) message.pop_back();
                item.event = {0, 0xF0, 0, 0, static_cast<std::uint32_t>(sysex.size())};
                sysex.push_back(std::move(message));
                out.push_back(item);
            }
        } else if (status == 0xFF) {
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            std::span<const std::uint8_t> body;
            if (!in.Byte(type) || !in.VarLen(length) || !in.Take(length, body)) break;
            if (type == 0x51 && length == 3) {
                item.tempo = true;
                item.microsPerBeat = static_cast<std::uint32_t>(body[0]) << 16 |
                                     static_cast<std::uint32_t>(body[1]) << 8 | body[2];
                out.push_back(item);
            }
            tick = at;
            if (type == 0x2F) break;  // end of track
            continue;
        } else {
            break;  // system common or real-time bytes do not belong in a file
        }
        tick = at;
    }
    return tick;
}

}  // namespace

std::optional<MidiSong> ReadMidiSong(std::span<const std::uint8_t> file, int outputRate) {
    Reader in(file);
    std::span<const std::uint8_t> head;
    if (!in.Take(8, head) || !IsTag(head, "MThd")) return std::nullopt;
    const std::uint32_t headLength = Big32(head.subspan(4));
    std::span<const std::uint8_t> header;
    if (headLength < 6 || !in.Take(headLength, header)) return std::nullopt;
    const std::uint16_t division = static_cast<std::uint16_t>(header[4] << 8 | header[5]);

    // Ticks become seconds by the tempo (ticks a beat) or by a fixed rate (SMPTE frames and ticks a frame).
    double ticksPerSecond = 0.0;
    double ticksPerBeat = 0.0;
    if ((division & 0x8000U) != 0) {
        const int fps = -static_cast<std::int8_t>(division >> 8);
        const int ticksPerFrame = division & 0xFF;
        ticksPerSecond = (fps == 29 ? 29.97 : fps) * ticksPerFrame;
        if (ticksPerSecond <= 0.0) return std::nullopt;
    } else {
        ticksPerBeat = division;
        if (ticksPerBeat == 0.0) return std::nullopt;
    }

    std::vector<TrackEvent> events;
    MidiSong song;
    std::uint64_t lastTick = 0;
    std::uint32_t track = 0;
    // Chunks follow one another; one that claims more bytes than the file has ends the reading.
    while (in.Left() >= 8) {
        std::span<const std::uint8_t> chunkHead;
        in.Take(8, chunkHead);
        std::span<const std::uint8_t> body;
        if (!in.Take(Big32(chunkHead.subspan(4)), body)) break;
        if (!IsTag(chunkHead, "MTrk")) continue;
        lastTick = std::max(lastTick, ReadTrack(body, track++, events, song.sysex));
    }
    const bool sounds =
        std::any_of(events.begin(), events.end(), [](const TrackEvent& e) { return !e.tempo; });
    if (!sounds) return std::nullopt;

    // One timeline: by tick, then track, then the order within the track.
    std::sort(events.begin(), events.end(), [](const TrackEvent& a, const TrackEvent& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.track != b.track) return a.track < b.track;
        return a.order < b.order;
    });
    double seconds = 0.0;
    std::uint64_t tick = 0;
    double microsPerBeat = kDefaultTempo;
    const auto advance = [&](std::uint64_t to) {
        const double ticks = static_cast<double>(to - tick);
        seconds += ticksPerBeat > 0.0 ? ticks * microsPerBeat / 1e6 / ticksPerBeat : ticks / ticksPerSecond;
        tick = to;
    };
    const auto frameNow = [&] {
        return static_cast<std::uint64_t>(std::min(std::floor(seconds * outputRate), kLatestFrame));
    };
    song.events.reserve(events.size());
    for (const TrackEvent& e : events) {
        advance(e.tick);
        if (e.tempo) {
            if (e.microsPerBeat > 0) microsPerBeat = e.microsPerBeat;
            continue;
        }
        MidiEvent event = e.event;
        event.frame = frameNow();
        song.events.push_back(event);
    }
    advance(std::max(lastTick, tick));
    song.endFrame = frameNow();
    return song;
}

}  // namespace platform::detail

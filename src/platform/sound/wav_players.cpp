#include "platform/sound/wav_players.h"

#include <SDL_mixer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/sound/file_kind.h"

namespace platform::detail {
namespace {

// All WAV players together keep at most this much converted sound in memory.
constexpr double kMemoryForWavs = 1024.0 * 1024 * 1024;
// The chunks before the "fmt " chunk must lie within this many bytes of the file's start.
constexpr std::size_t kHeaderSearchBytes = 64 * 1024;

}  // namespace

void WavPlayers::ChunkFree::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

WavPlayers::~WavPlayers() {
    StopAll();
}

bool WavPlayers::Play(const std::string& path, bool loop, const std::function<bool()>& openDevice) {
    DropEnded();
    // The file is opened once and everything is read through that one descriptor, so what was checked is
    // what is loaded.
    FileHandle file = OpenRegularFile(path);
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0) return false;
    const auto fileBytes = static_cast<std::uintmax_t>(info.st_size);
    std::vector<std::uint8_t> head(kHeaderSearchBytes);
    const ssize_t got = ::pread(file.get(), head.data(), head.size(), 0);
    if (got <= 0) return false;
    head.resize(static_cast<std::size_t>(got));
    const auto layout = ReadWavLayout(head, fileBytes);
    if (!layout) return false;
    if (ConvertedWavBytes(*layout, fileBytes) + static_cast<double>(BytesHeld()) > kMemoryForWavs)
        return false;

    // The sound is converted to the device's format as it loads.
    if (!openDevice()) return false;
    std::FILE* stream = ::fdopen(file.get(), "rb");
    if (!stream) return false;
    file.Release();  // the stream owns the descriptor now, and the reader below owns the stream
    SDL_RWops* reader = SDL_RWFromFP(stream, SDL_TRUE);
    if (!reader) {
        std::fclose(stream);
        return false;
    }
    Player player;
    player.chunk.reset(Mix_LoadWAV_RW(reader, 1));
    if (!player.chunk || player.chunk->alen == 0) return false;
    player.channel = Mix_PlayChannel(-1, player.chunk.get(), loop ? -1 : 0);
    if (player.channel < 0) {
        // Every channel is busy: the mixer gets more of them.
        Mix_AllocateChannels(Mix_AllocateChannels(-1) * 2);
        player.channel = Mix_PlayChannel(-1, player.chunk.get(), loop ? -1 : 0);
        if (player.channel < 0) return false;
    }
    players_.push_back(std::move(player));
    return true;
}

void WavPlayers::StopAll() {
    for (const Player& player : players_) {
        if (Mix_GetChunk(player.channel) == player.chunk.get()) Mix_HaltChannel(player.channel);
    }
    players_.clear();
}

int WavPlayers::Sounding() {
    DropEnded();
    return static_cast<int>(players_.size());
}

void WavPlayers::DropEnded() {
    // A channel freed by an ended piece may since carry another piece: a player is alive only while its
    // channel still plays its own chunk.
    std::erase_if(players_, [](const Player& player) {
        return Mix_Playing(player.channel) == 0 || Mix_GetChunk(player.channel) != player.chunk.get();
    });
}

std::size_t WavPlayers::BytesHeld() const {
    std::size_t bytes = 0;
    for (const Player& player : players_) bytes += player.chunk->alen;
    return bytes;
}

}  // namespace platform::detail

#include "platform/sound_wav_players.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>

#include "platform/sound_file_kind.h"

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

bool WavPlayers::Play(const std::string& path, bool loop) {
    DropEnded();
    const auto head = ReadFileStart(path, kHeaderSearchBytes);
    if (!head) return false;
    const auto layout = ReadWavLayout(*head);
    std::error_code error;
    const std::uintmax_t fileBytes = std::filesystem::file_size(path, error);
    if (!layout || error) return false;
    if (ConvertedWavBytes(*layout, fileBytes) + static_cast<double>(BytesHeld()) > kMemoryForWavs)
        return false;

    Player player;
    player.chunk.reset(Mix_LoadWAV(path.c_str()));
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

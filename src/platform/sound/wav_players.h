#pragma once
// The WAV players: each WAV piece is loaded whole, converted to the output format, and played on a channel of
// its own, so any number sound together and a looping piece repeats without a gap.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform::detail {

class WavPlayers {
  public:
    WavPlayers() = default;
    ~WavPlayers();
    WavPlayers(const WavPlayers&) = delete;
    WavPlayers& operator=(const WavPlayers&) = delete;

    // Starts another player for the WAV file, once or endlessly; false when the file has no sound to play,
    // cannot be decoded or would not fit in the memory kept for WAV players. `openDevice` is called once the
    // file has passed its checks and must open the audio device.
    bool Play(const std::string& path, bool loop, const std::function<bool()>& openDevice);
    void StopAll();
    // Players still sounding (paused ones included).
    int Sounding();

  private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct Player {
        int channel = -1;
        std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
    };

    // Drops the players whose piece has ended.
    void DropEnded();
    std::size_t BytesHeld() const;

    std::vector<Player> players_;
};

}  // namespace platform::detail

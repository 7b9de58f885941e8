#pragma once
// The audio device: SDL's audio subsystem alone (no video) and SDL_mixer's output in one fixed format, so the
// streamed players can render straight into the mixer's buffers. The device is open only while something
// sounds and for a few seconds after: closed, no audio thread runs and the audio subsystem is shut down.
#include <memory>

namespace platform::detail {

inline constexpr int kOutputRate = 44100;
inline constexpr int kOutputChannels = 2;  // interleaved signed 16-bit samples
inline constexpr int kOutputFrameBytes = 4;

// Channels kept for the two streamed players; WAV players take any other channel.
inline constexpr int kMp3Channel = 0;
inline constexpr int kMidiChannel = 1;
inline constexpr int kReservedChannels = 2;

class AudioDevice {
    struct Key {
        explicit Key() = default;
    };

  public:
    explicit AudioDevice(Key) {}
    // Starts SDL's audio and opens the device; nullptr when there is none (the reason stays in SDL's error
    // text).
    static std::unique_ptr<AudioDevice> Open();
    // Stops every channel, closes the device and shuts SDL's audio down.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
};

// Asks the GUI thread to let the device close if nothing sounds any more. Called on the audio thread when a
// piece ends by itself; safe from any thread.
void RequestIdleCheck();

}  // namespace platform::detail

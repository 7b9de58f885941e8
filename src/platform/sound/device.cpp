#include "platform/sound/device.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace platform::detail {
namespace {

constexpr int kDeviceBufferFrames = 1024;
constexpr int kInitialChannels = 16;

void OnChannelFinished(int /*channel*/) {
    RequestIdleCheck();
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open() {
    // SDL must not take over signals (Qt handles them) and must start nothing but audio.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    // Ask for exactly this format; SDL converts when the hardware wants another.
    if (Mix_OpenAudioDevice(kOutputRate, AUDIO_S16SYS, kOutputChannels, kDeviceBufferFrames, nullptr, 0) !=
        0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kInitialChannels);
    Mix_ReserveChannels(kReservedChannels);
    // A WAV played once ends by itself: then the device may close.
    Mix_ChannelFinished(OnChannelFinished);
    return std::make_unique<AudioDevice>(Key{});
}

AudioDevice::~AudioDevice() {
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform::detail

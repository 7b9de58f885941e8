#pragma once
// The player's part of the program-wide state: a handful of variables that live from start-up to the end of
// the process.
#include <array>

#include "album/picture_list.h"

struct PlayerState {
    // Replaced whole when an album is loaded.
    PictureList pictures;
    // The player window's outer rectangle (left, top, width, height) as last saved while not in full screen.
    std::array<int, 4> windowRect{};
    // 1-based position of the picture on show; 0 until the first slide. Written by the slide tick only.
    int currentIndex = 0;
    // 1 while paused or idle, 0 while playing.
    int playState = 1;
};

PlayerState& Playback();

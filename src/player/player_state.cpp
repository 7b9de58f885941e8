/*
 * Holds the single program-wide PlayerState, reachable only through Playback().
 */
#include "player/player_state.h"

namespace {
PlayerState g_playback;
}

PlayerState& Playback() {
    return g_playback;
}

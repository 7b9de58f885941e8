/*
 * Builds an effects stage from the player window's components, read afresh at each call.
 */
#include "player/player_stage.h"

#include "player/player_window.h"

effects::Stage PlayerStage() {
    const PlayerWindow& player = Player();
    return {player.window, player.canvas,         player.coverTemplate,
            player.box,    player.objectTemplate, player.pacer};
}

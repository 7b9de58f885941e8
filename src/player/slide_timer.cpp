// The slide timer: every tick shows the next picture and, while playing, brings it in through an effect drawn
// at random from the stored effect letters; then it arms itself for the next slide a second later.
#include "player/slide_timer.h"

#include "album/settings_keys.h"
#include "effects/effect_table.h"
#include "platform/random.h"
#include "player/player_stage.h"
#include "player/player_state.h"
#include "player/player_window.h"

using namespace platform;

void OnPlayTimerTick() {
    PlayerWindow& p = Player();
    SetTimerPeriod(p.playTimer, 0);

    // Without pictures there is nothing to show: the canvas keeps what it shows and the timer stays stopped
    // until the next resume (loading an album resumes).
    PlayerState& state = Playback();
    const int count = static_cast<int>(state.pictures.size());
    if (count == 0) return;

    if (state.currentIndex == 0 || state.currentIndex >= count) {
        state.currentIndex = 1;
    } else {
        state.currentIndex += 1;
    }
    SetCanvasPicture(p.canvas, PictureAt(state.pictures, state.currentIndex));

    // The stored letters are counted and picked as bytes of the GBK code page, so that a double-byte
    // character takes two positions and neither of its bytes names an effect.
    const std::string letters = GbkBytes(ReadSetting(kKeyEffects));
    const int position = RandomInteger(1, static_cast<int>(TextLength(letters)));
    const Text letter = MidText(letters, position, 1);
    if (state.playState == 1) return;

    // The first row of the effect table with that letter runs its player variant; any other letter runs none.
    if (const effects::EffectEntry* effect = effects::EffectForLetter(letter)) effect->play(PlayerStage());
    // The effect may have processed a pause, or the window may have closed meanwhile.
    if (Playback().playState == 0) SetTimerPeriod(Player().playTimer, 1000);
}

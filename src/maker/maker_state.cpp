/*
 * Holds the single maker state for the process, returned by reference.
 */
#include "maker/maker_state.h"

namespace {
MakerState g_choices;
}

MakerState& MakerChoices() {
    return g_choices;
}

#pragma once
// The maker window as the stage of the effect previews.
#include "effects/stage.h"

// The stage of the maker window as last loaded, with the window's pacer.
effects::Stage PreviewStage();

/*
 * Builds a stage from the current maker window's components and its pacer.
 */
#include "maker/preview_stage.h"

#include "maker/maker_window.h"

effects::Stage PreviewStage() {
    const MakerWindow& maker = Maker();
    return {maker.window, maker.canvas, maker.coverTemplate, maker.box, maker.objectTemplate, maker.pacer};
}

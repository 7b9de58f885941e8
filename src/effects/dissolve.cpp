// The dissolve. A hidden copy of the canvas holds the picture; the canvas is cleared to white; then every
// whole 4 x 4 block of the copy is copied to the same place on the canvas, in an order drawn at random
// beforehand. Pixel columns and rows that no whole block covers (at most 3 on the right and at the bottom)
// stay white.
#include "effects/dissolve.h"

#include <optional>
#include <utility>
#include <vector>

#include "effects/real_math.h"
#include "effects/stage.h"
#include "platform/canvas.h"
#include "platform/component.h"
#include "platform/random.h"
#include "platform/window.h"

namespace effects {
namespace {

constexpr int kBlock = 4;

struct DissolveVariant {
    // The player fills the window's client area with the canvas first (and does nothing while the window is
    // minimised); its copy is then given the canvas's size and background picture. The preview's copy keeps
    // the canvas's design size and design picture.
    bool fillsClientArea;
    // Exchanges of the shuffle: a fixed number, or (when absent) a fifth of the window's outer pixel count.
    std::optional<int> exchanges;
    FrameStep afterClearing;
    // Pause after each row of blocks; 0 for none.
    int rowPauseMs;
};

constexpr DissolveVariant kPlayer{true, std::nullopt, FrameStep::ProcessEvents, 0};
constexpr DissolveVariant kPreview{false, 50000, FrameStep::Repaint, 10};

// The top-left pixels of the canvas's whole blocks, row by row; the shuffle changes only their order.
struct BlockGrid {
    struct Block {
        int y;
        int x;
    };
    int rows = 0;
    int cols = 0;
    std::vector<Block> cells;

    Block& at(int row, int col) { return cells[static_cast<std::size_t>((row - 1) * cols + (col - 1))]; }
};

BlockGrid MakeBlockGrid(int width, int height) {
    BlockGrid grid;
    grid.rows = Trunc(height / static_cast<double>(kBlock));
    grid.cols = Trunc(width / static_cast<double>(kBlock));
    if (grid.rows <= 0 || grid.cols <= 0) return BlockGrid{};
    grid.cells.reserve(static_cast<std::size_t>(grid.rows) * static_cast<std::size_t>(grid.cols));
    for (int row = 1; row <= grid.rows; ++row) {
        for (int col = 1; col <= grid.cols; ++col) {
            grid.cells.push_back({kBlock * row - kBlock, kBlock * col - kBlock});
        }
    }
    return grid;
}

// Each exchange draws a column, a row, a column and a row, in that order, and swaps the two cells.
void Shuffle(BlockGrid& grid, int exchanges) {
    for (int exchange = 0; exchange < exchanges; ++exchange) {
        const int firstCol = platform::RandomInteger(1, grid.cols);
        const int firstRow = platform::RandomInteger(1, grid.rows);
        const int secondCol = platform::RandomInteger(1, grid.cols);
        const int secondRow = platform::RandomInteger(1, grid.rows);
        std::swap(grid.at(firstRow, firstCol), grid.at(secondRow, secondCol));
    }
}

int ExchangeCount(const DissolveVariant& variant, const Stage& stage) {
    if (variant.exchanges) return *variant.exchanges;
    const double outerWidth = platform::GetWidth(stage.window);
    const double outerHeight = platform::GetHeight(stage.window);
    return Trunc(outerWidth * outerHeight / 5);
}

void RunDissolve(const Stage& stage, const DissolveVariant& variant) {
    // Fill the player window's client area with the canvas; a minimised window keeps everything as it is.
    if (variant.fillsClientArea) {
        if (platform::GetClientWidth(stage.window) == 0) return;
        platform::MoveComponent(stage.canvas, 0, 0, platform::GetClientWidth(stage.window),
                                platform::GetClientHeight(stage.window));
    }

    // The grid of whole blocks. A canvas under one block wide or high has none: the picture it shows
    // stays.
    BlockGrid grid = MakeBlockGrid(CanvasWidth(stage), CanvasHeight(stage));
    if (grid.cells.empty()) return;

    // The order in which the blocks appear.
    Shuffle(grid, ExchangeCount(variant, stage));

    // The copy holds the picture; the canvas turns plain white.
    const platform::Canvas copy = platform::CopyComponent(stage.canvas);
    if (variant.fillsClientArea) {
        platform::MoveComponent(copy, platform::kOmit, platform::kOmit, CanvasWidth(stage),
                                CanvasHeight(stage));
        platform::SetCanvasPicture(copy, platform::GetCanvasPicture(stage.canvas));
    }
    platform::SetCanvasPicture(stage.canvas, {});
    const bool stageOpen = PaceFrameStep(stage, variant.afterClearing);
    if (!stageOpen) return;  // the copy went with the window

    // Events handled just now may have resized the canvas, so that the blocks no longer fit the picture's
    // layout. The slide is then shown at once, laid out for the new size, instead of block by block.
    if (CanvasWidth(stage) != platform::GetWidth(copy) || CanvasHeight(stage) != platform::GetHeight(copy)) {
        platform::SetCanvasPicture(stage.canvas, platform::GetCanvasPicture(copy));
        platform::DestroyComponent(copy);
        return;
    }

    // Every block from the copy to its own place on the canvas, in the shuffled order; each shows at once.
    for (int row = 1; row <= grid.rows; ++row) {
        for (int col = 1; col <= grid.cols; ++col) {
            const BlockGrid::Block block = grid.at(row, col);
            platform::CopyCanvasArea(copy, block.x, block.y, kBlock, kBlock, stage.canvas, block.x, block.y);
        }
        if (!PaceSleep(stage, variant.rowPauseMs)) return;
    }

    // The copy has served.
    platform::DestroyComponent(copy);
}

}  // namespace

void PlayEffectDissolve(const Stage& stage) {
    RunDissolve(stage, kPlayer);
}
void PreviewEffectDissolve(const Stage& stage) {
    RunDissolve(stage, kPreview);
}

}  // namespace effects

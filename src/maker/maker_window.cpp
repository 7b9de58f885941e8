#include "maker/maker_window.h"

#include <algorithm>

#include "maker/album_writer.h"
#include "maker/effect_selection.h"
#include "maker/maker_lifecycle.h"
#include "maker/music_choice.h"
#include "platform/resources.h"

using namespace platform;

namespace {

MakerWindow g_maker;

// The hint labels' look: grey 14-pixel characters, normal weight, on white.
LabelDesign HintLabel(Rect place, Text caption) {
    return {
        .place = place, .caption = std::move(caption), .textColour = 0x606060, .font = {.pixelHeight = 14}};
}

// The effect check boxes of 分组框_效果, each at its place in the group box with its caption and tag, made in
// the order of their tags (each lies in front of the ones made after it).
void CreateEffectBoxes(MakerWindow& m) {
    std::array<std::size_t, effects::kEffectCount> rowsByTag{};
    for (std::size_t row = 0; row < rowsByTag.size(); ++row) rowsByTag[row] = row;
    std::sort(rowsByTag.begin(), rowsByTag.end(), [](std::size_t a, std::size_t b) {
        return effects::Effects()[a].checkBox.tag < effects::Effects()[b].checkBox.tag;
    });
    for (const std::size_t row : rowsByTag) {
        const effects::EffectCheckBox& box = effects::Effects()[row].checkBox;
        m.effectBoxes[row] = CreateCheckBox(
            m.effectGroup, {.place = box.place, .caption = Text(box.caption), .tag = FormatAsText(box.tag)});
    }
}

// The window's design: every component in design order within its container (each lies in front of the ones
// after it), with its design values, and the binding of its events to handlers.
MakerWindow CreateMakerWindow() {
    MakerWindow m;
    m.window = CreateWindowFromDesign({.caption = "制作相册",
                                       .outerWidth = 450,
                                       .outerHeight = 500,
                                       .border = Border::Fixed,
                                       .whiteBackground = true});

    // The progress display of the album writer, lying exactly over the canvas.
    m.progressGroup = CreateGroupBox(m.window, {.place = {30, 175, 390, 220}, .visible = false});
    m.progressText = CreateLabel(m.progressGroup, {.place = {90, 75, 172, 24},
                                                   .caption = "正在生成文件，请稍等 ...",
                                                   .textColour = 0x000000,
                                                   .font = {.pixelHeight = 14}});
    m.progressPercent = CreateLabel(m.progressGroup, {.place = {262, 75, 40, 24},
                                                      .caption = "0%",
                                                      .textColour = 0x0000FF,
                                                      .font = {.pixelHeight = 16, .bold = true}});
    m.progressBar = CreateProgressBar(m.progressGroup, {.place = {23, 118, 346, 32}, .position = 0});

    m.musicList = CreateComboBox(m.window, {.place = {32, 434, 256, 20}});
    m.addMusic = CreateButton(m.window, {.place = {295, 428, 56, 32}, .caption = "添加"});
    m.audition = CreateButton(m.window, {.place = {360, 428, 56, 32}, .caption = "试听"});
    m.musicHint = CreateLabel(m.window, HintLabel({8, 395, 144, 32}, "3、请添加背景音乐"));

    m.effectGroup = CreateGroupBox(m.window, {.place = {31, 84, 390, 80}});
    CreateEffectBoxes(m);

    m.effectHint = CreateLabel(m.window, HintLabel({20, 48, 176, 32}, "2、请至少选择一个效果"));
    // Used to save the album; switched to open mode for a while to add music.
    m.dialog = FileDialog({.kind = FileDialogKind::Save,
                           .defaultExtension = "tvq",
                           .fileMustExist = true,
                           .pathMustExist = true,
                           .overwritePrompt = true});
    m.make = CreateButton(m.window, {.place = {305, 48, 86, 32}, .caption = "开始制作"});
    m.browse =
        CreateButton(m.window, {.place = {321, 6, 54, 32}, .caption = "浏览…", .font = {.pixelHeight = 12}});
    m.folderHint =
        CreateLabel(m.window, HintLabel({20, 7, 260, 32}, "1、请把要制作的图片的放在一个文件夹里"));
    m.selectAll = CreateCheckBox(
        m.window, {.place = {200, 48, 72, 32}, .caption = " 全选", .font = {.pixelHeight = 14}});

    // The preview stage: cover template, object template, animation box and the canvas with the sample photo.
    m.coverTemplate = CreateLabel(m.window, {.place = {30, 307, 390, 64}, .visible = false});
    m.objectTemplate =
        CreateSpriteTemplate(m.window, {.place = {480, 248, 50, 50}, .rotateFollow = true, .zoom = 0});
    m.box = CreateAnimationBox(m.window, {.place = {472, 304, 88, 88}, .visible = false});
    m.canvas = CreateCanvas(m.window, {.place = {30, 175, 390, 220}, .picture = ReadResource("sample.jpg")});

    OnWindowClosing(m.window, OnMakerClosing);
    OnComboItemSelected(m.musicList, OnMusicSelected);
    OnButtonClicked(m.addMusic, OnAddMusicClicked);
    OnButtonClicked(m.audition, OnAuditionClicked);
    OnButtonClicked(m.make, OnMakeClicked);
    OnButtonClicked(m.browse, OnBrowseClicked);
    BindEffectBoxes(m);
    OnCheckBoxClicked(m.selectAll, OnSelectAllClicked);
    return m;
}

}  // namespace

MakerWindow& Maker() {
    return g_maker;
}

const CheckBox& EffectBox(const MakerWindow& maker, char letter) {
    for (std::size_t row = 0; row < effects::kEffectCount; ++row) {
        if (effects::Effects()[row].letter == letter) return maker.effectBoxes[row];
    }
    static const CheckBox none;
    return none;
}

void OnMenuRemake() {
    if (g_maker.window.Exists()) {
        BringToFront(g_maker.window);
        return;
    }
    g_maker = CreateMakerWindow();
    OnMakerCreated();
    // Modal: no owner window, every other window disabled; returns once the maker has closed.
    ShowLoadedWindow(g_maker.window, true);
}

#pragma once
// The maker window "制作相册", opened modally from the player's menu: the picture folder and the album
// writer, the effect check boxes with their previews, and the choice of background music.
#include <array>

#include "effects/effect_table.h"
#include "effects/pacer.h"
#include "platform/animation_box.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/label.h"
#include "platform/window.h"

struct MakerWindow {
    platform::Window window;
    platform::GroupBox progressGroup;   // 分组框1 (hidden; shown while an album is written)
    platform::Label progressText;       // 标签2, in 分组框1
    platform::Label progressPercent;    // 标签3, in 分组框1
    platform::ProgressBar progressBar;  // 进度条1, in 分组框1
    platform::ComboBox musicList;       // 组合框1
    platform::Button addMusic;          // 按钮_添加背景音乐
    platform::Button audition;          // 按钮_试听
    platform::Label musicHint;          // 标签提示2
    platform::GroupBox effectGroup;     // 分组框_效果
    // The effect check boxes in 分组框_效果, one for each row of the effect table, in the table's order.
    std::array<platform::CheckBox, effects::kEffectCount> effectBoxes;
    platform::Label effectHint;               // 标签提示1
    platform::FileDialog dialog;              // 通用对话框1
    platform::Button make;                    // 按钮制作
    platform::Button browse;                  // 按钮浏览
    platform::Label folderHint;               // 标签提示
    platform::CheckBox selectAll;             // 选择框全选
    platform::Label coverTemplate;            // 标签1 (the preview stage's cover template)
    platform::SpriteTemplate objectTemplate;  // 动画物体1
    platform::AnimationBox box;               // 动画框1
    platform::Canvas canvas;                  // 画板相片
    // Paces the frames of the previews and the album writer's progress.
    effects::Pacer* pacer = &effects::RealPacer();
};

// The check box of the effect with that letter.
const platform::CheckBox& EffectBox(const MakerWindow& maker, char letter);

// The components of the maker window as last loaded.
MakerWindow& Maker();

// The player's menu command "重新制作": loads the maker window modally (created without an owner, every other
// window of the program disabled until it closes) and returns when it has closed. A maker window that is
// already loaded is only brought to the front.
void OnMenuRemake();

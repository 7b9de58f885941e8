#pragma once
// The player window "播放相册": the program's main window, which shows the slides on its canvas.
#include <functional>

#include "effects/pacer.h"
#include "platform/animation_box.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/label.h"
#include "platform/menu.h"
#include "platform/timer.h"
#include "platform/window.h"

struct PlayerWindow {
    platform::Window window;
    platform::Timer playTimer;                // 时钟播放
    platform::FileDialog dialog;              // 通用对话框1
    platform::Menu operations;                // 操作 (hidden; offered as a popup)
    platform::MenuItem loadFile;              // 载入文件
    platform::MenuItem pause;                 // 暂停播放
    platform::MenuItem resume;                // 继续播放
    platform::MenuItem remake;                // 重新制作
    platform::MenuItem fullScreen;            // 全屏
    platform::MenuItem minimise;              // 隐藏
    platform::MenuItem exit;                  // 退出
    platform::Label coverTemplate;            // 标签1
    platform::Canvas canvas;                  // 画板相片
    platform::SpriteTemplate objectTemplate;  // 动画物体1
    platform::AnimationBox box;               // 动画框1
    // Paces the frames of the effects that run on the window.
    effects::Pacer* pacer = &effects::RealPacer();
};

// The components of the player window as last loaded.
PlayerWindow& Player();
// The command of the menu item "重新制作", given by the program at start-up (it opens the maker); none until
// then.
void SetRemakeCommand(std::function<void()> command);
// Loads the player window with no owner and not modal: created from its design (its created handler runs
// during the load), centred and shown. A player window that is already loaded is only restored and brought to
// the front.
void LoadPlayerWindow();

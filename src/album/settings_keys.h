#pragma once
// The settings file Config.ini beside the program: section "album" and its four keys. No value is cached:
// every read goes to the file.
#include "platform/text.h"

inline const platform::Text kSettingsSection = "album";
inline const platform::Text kKeyMusicFile = "背景音乐文件";
inline const platform::Text kKeyAlbumFile = "生成相册文件";
inline const platform::Text kKeyEffects = "随机效果";
inline const platform::Text kKeyPictureCount = "相片数目";

// The path of Config.ini, built anew from the program's directory.
platform::Text SettingsPath();
// One key of section "album"; the empty text when it is missing.
platform::Text ReadSetting(const platform::Text& key);
// Stores one key of section "album"; false when the file could not be written (it is then left as it was).
bool WriteSetting(const platform::Text& key, const platform::Text& value);

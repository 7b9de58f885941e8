/*
 * Reads and writes single keys of section "album" in Config.ini; every call builds the path again,
 * so nothing is cached.
 */
#include "album/settings_keys.h"

#include "platform/files.h"
#include "platform/settings.h"

platform::Text SettingsPath() {
    return platform::GetRunDirectory() + "/Config.ini";
}

platform::Text ReadSetting(const platform::Text& key) {
    return platform::ReadIniText(SettingsPath(), kSettingsSection, key);
}

bool WriteSetting(const platform::Text& key, const platform::Text& value) {
    return platform::WriteIniText(SettingsPath(), kSettingsSection, key, value);
}

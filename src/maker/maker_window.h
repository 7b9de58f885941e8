#pragma once
// The maker window "制作相册", opened modally from the player's menu.

// The player's menu command "重新制作": loads the maker window modally and returns when it has closed.
void OnMenuRemake();

#pragma once
// The two commands that reach from one window to the other, connected here, above both windows: the player's
// "重新制作" opens the maker, and the maker's yes to "是否现在播放？" loads the player.
void ConnectWindows();

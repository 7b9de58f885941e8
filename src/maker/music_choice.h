#pragma once
// The maker's choice of background music: the list of music files, the audition toggle and adding a file.

// The user picked an item of the music list: toggles the audition like a press of "试听".
void OnMusicSelected();
// "试听" starts the selected music once; "停止" stops all sound. The button's caption is the audition state.
void OnAuditionClicked();
// "添加": lets the user choose a music file, appends it to the list and selects it, then toggles the
// audition.
void OnAddMusicClicked();

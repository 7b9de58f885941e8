#pragma once
// The program-wide state: the player's (the Picture list, the Window rectangle, the Current index and the
// Play state) and the maker's (the Effect letters and the Picture folder), made at start-up and released at
// the end.

// Makes the Picture list empty and the Window rectangle four zeros. The Effect letters, the Picture folder,
// the Current index and the Play state are not touched: they keep the values they start with (empty texts, 0
// and 1).
void InitProgramState();
// Releases what the state holds.
void FreeProgramState();

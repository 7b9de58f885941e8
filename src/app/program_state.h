#pragma once
// The program-wide state: the player's (the Picture list, the Window rectangle, the Current index and the
// Play state) and the maker's (the Effect letters and the Picture folder), made at start-up and released at
// the end.

// Gives every variable its starting value: no pictures, a rectangle of zeros, no letters, no folder.
void InitProgramState();
// Releases what the state holds.
void FreeProgramState();

#pragma once
// The maker window opened as the player's "重新制作" opens it, on the offscreen platform, with the program's
// directory pointed at a temporary folder (so Config.ini and music/ are the test's own).
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <string>

#include "effects/pacer.h"
#include "platform/component.h"
#include "support/temp_folder.h"

class MakerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs OnMenuRemake. Once the maker is shown, `whileOpen` runs inside its modal loop; afterwards the
    // maker is closed with its close button unless `whileOpen` closed it. Returns when OnMenuRemake has
    // returned.
    void RunMaker(const std::function<void()>& whileOpen);

    // Puts a file into the program's music folder and gives the path the maker lists for it.
    std::string AddMusicFile(const std::string& name, const std::string& bytes);
    std::string MusicPath(const std::string& name) const { return runFolder.path() + "/music/" + name; }

    TempFolder runFolder;
    // When set, the pacer of every maker window that RunMaker opens (its previews and the album writer's
    // progress), from the moment the window is shown.
    effects::Pacer* makerPacer = nullptr;
};

// The widget behind a component of the program.
QWidget* Widget(const platform::Component& component);
// A left click on a component, as the user gives it.
void Click(const platform::Component& component);
// Picks an item of the music list through its drop-down list, as the user does.
void PickMusic(int index);
// The close button of the maker window.
void CloseMaker();

// Music files made here: a standard MIDI file of one note held for `beats` beats (half a second each), a
// RIFF/WAVE file of a quiet tone, and an MP3 of such a tone encoded by lame (empty when lame fails).
std::string MidiBytes(int beats = 1);
std::string WavBytes(int milliseconds = 100);
std::string Mp3Bytes(int milliseconds);

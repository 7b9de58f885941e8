#pragma once
// Music files made by code for the sound tests, the sound device opened on SDL's disk driver so a test can
// read back what was really mixed, and measures of that output.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace sound_test {

constexpr int kRate = 44100;

// A 16-bit PCM WAV file holding a sine of `frequency` Hz at `amplitude` (0..1 of full scale).
std::string WriteSineWav(const TempFolder& folder, const std::string& name, double frequency, int frames,
                         double amplitude = 0.5, int channels = 1, int rate = kRate);

// A standard MIDI file (format 0, 480 ticks a beat, 120 beats a minute) that plays the notes one after
// another on an ocarina, each `ticks` long, with the end of the track right after the last note.
std::vector<std::uint8_t> MakeMidi(const std::vector<int>& keys, int ticks);
std::string WriteMidi(const TempFolder& folder, const std::string& name, const std::vector<int>& keys,
                      int ticks);

// An MP3 encoded by lame from a sine WAV; the empty text when lame fails.
std::string WriteSineMp3(const TempFolder& folder, const std::string& name, double frequency, int frames,
                         int rate = kRate);

// The frequency of a MIDI key.
double KeyFrequency(int key);

// Interleaved stereo 16-bit output as read back from the disk driver.
struct Output {
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return samples.size() / 2; }
    // The louder side of one frame.
    int Level(std::size_t frame) const;
    int Peak(std::size_t from, std::size_t to) const;
    // The strength (0..1 of full scale) of a sine of `frequency` Hz in the frames [from, to).
    double Tone(std::size_t from, std::size_t to, double frequency) const;
    // The longest run of frames whose level stays at or below `threshold`, within [from, to).
    std::size_t LongestSilence(std::size_t from, std::size_t to, int threshold) const;
    // The first frame at or after `from` louder than `threshold`; frames() when none.
    std::size_t FirstSound(std::size_t from, int threshold) const;
};

// Runs the program's sound on SDL's disk driver for the life of the object; the dummy driver comes back
// afterwards. The driver mixes faster than real time and writes every frame it mixes. The sound opens its
// device only while something sounds, and the driver starts its file anew at every opening, so the driver
// writes into a FIFO that this object drains: the output of every opening is kept, one after another.
class DiskCapture {
  public:
    DiskCapture();
    ~DiskCapture();
    DiskCapture(const DiskCapture&) = delete;
    DiskCapture& operator=(const DiskCapture&) = delete;

    bool opened() const { return opened_; }
    // Frames received so far (the driver may hold back a buffer).
    std::size_t FramesWritten() const;
    // Waits until `frames` more frames than now have been written, or the device has closed.
    void Advance(std::size_t frames) const;
    // Closes the device and gives everything it wrote.
    Output Finish();

  private:
    void Drain();

    TempFolder folder_;
    std::string fifo_;
    int readEnd_ = -1;
    int keepOpen_ = -1;  // a writer of our own, so the FIFO never reports its end between two openings
    bool opened_ = false;
    bool finished_ = false;
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> bytes_;
    std::atomic<bool> stop_{false};
    std::thread drain_;
};

}  // namespace sound_test

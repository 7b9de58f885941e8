/*
 * Generates audio test files and captures what the program's sound really mixes. The writers build
 * WAV bytes by hand with little-endian fields, and MIDI bytes with big-endian lengths and
 * variable-length deltas. The MP3 comes from running lame on a WAV. DiskCapture points SDL's disk
 * driver at a FIFO, and a drain thread reads that FIFO into a byte buffer under a mutex. Finish
 * shuts the sound down, collects what is left and turns the bytes into an Output, whose measures
 * look at levels, silences and the strength of a tone.
 */
#include "support/sound_fixtures.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <thread>

#include "platform/sound/sound.h"

namespace sound_test {
namespace {

// Writes the low byte first, as RIFF wants: 16 becomes 10 00 00 00.
void Put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}
void Put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
// MIDI chunk lengths are big-endian: 16 becomes 00 00 00 10.
void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}
// The low seven bits come first, and every further group gets the continuation bit. Reversing puts
// the high group first: 480 gives 0x60, then 3 | 0x80 = 0x83, written as 83 60.
void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::vector<std::uint8_t> groups{static_cast<std::uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0) groups.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    out.insert(out.end(), groups.rbegin(), groups.rend());
}

}  // namespace

std::string WriteSineWav(const TempFolder& folder, const std::string& name, double frequency, int frames,
                         double amplitude, int channels, int rate) {
    std::string data;
    for (int i = 0; i < frames; ++i) {
        // The sample for frame i is the sine at time i / rate, scaled to amplitude × 32767. Every
        // channel gets the same value.
        const double value = amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * frequency * i / rate);
        for (int c = 0; c < channels; ++c)
            Put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    std::string file = "RIFF";
    // The RIFF size counts what follows it. "WAVE", the 24-byte fmt chunk and the 8-byte data
    // header make 36, and the samples are added to that.
    Put32(file, static_cast<std::uint32_t>(36 + data.size()));
    file += "WAVEfmt ";
    Put32(file, 16);
    Put16(file, 1);  // PCM
    Put16(file, static_cast<std::uint32_t>(channels));
    Put32(file, static_cast<std::uint32_t>(rate));
    // Byte rate for 16-bit samples: mono at 22050 Hz gives 44100 bytes a second, with a block
    // align of 2.
    Put32(file, static_cast<std::uint32_t>(rate * channels * 2));
    Put16(file, static_cast<std::uint32_t>(channels * 2));
    Put16(file, 16);
    file += "data";
    Put32(file, static_cast<std::uint32_t>(data.size()));
    file += data;
    return folder.write(name, file);
}

std::vector<std::uint8_t> MakeMidi(const std::vector<int>& keys, int ticks) {
    std::vector<std::uint8_t> track = {0x00, 0xC0, 79};  // ocarina: a steady, nearly pure tone at its pitch
    for (int key : keys) {
        const auto k = static_cast<std::uint8_t>(key);
        // Each note starts right after the previous one ends. Note on comes at delta 0, and the
        // note off follows `ticks` later with velocity 0.
        track.insert(track.end(), {0x00, 0x90, k, 100});
        PutVarLen(track, static_cast<std::uint32_t>(ticks));
        track.insert(track.end(), {0x80, k, 0});
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    // The header holds length 6, format 0, one track and 480 ticks a beat. One key held 480 ticks
    // makes a 16-byte track and a 38-byte file.
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutBig32(file, static_cast<std::uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

std::string WriteMidi(const TempFolder& folder, const std::string& name, const std::vector<int>& keys,
                      int ticks) {
    return folder.write(name, platform::ByteSet(MakeMidi(keys, ticks)));
}

std::string WriteSineMp3(const TempFolder& folder, const std::string& name, double frequency, int frames,
                         int rate) {
    // lame reads a stereo source at half amplitude. It is written next to the target, under the
    // target's name plus ".source.wav".
    const std::string wav = WriteSineWav(folder, name + ".source.wav", frequency, frames, 0.5, 2, rate);
    const std::string mp3 = folder.file(name);
    QProcess lame;
    lame.start("lame", {"--quiet", "-b", "192", QString::fromStdString(wav), QString::fromStdString(mp3)});
    // The MP3 is returned only when lame finished within 30 s, did not crash and exited with 0. If
    // lame cannot start, the wait fails and the empty text is returned too.
    if (!lame.waitForFinished(30000) || lame.exitStatus() != QProcess::NormalExit || lame.exitCode() != 0)
        return {};
    return mp3;
}

double KeyFrequency(int key) {
    // Equal temperament from key 69 at 440 Hz: key 60 gives 440 × 2^(-9/12), about 261.6 Hz.
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

int Output::Level(std::size_t frame) const {
    // The samples are widened to int first, so the level of -32768 is 32768 and no overflow
    // occurs.
    return std::max(std::abs(int{samples[2 * frame]}), std::abs(int{samples[2 * frame + 1]}));
}

int Output::Peak(std::size_t from, std::size_t to) const {
    int peak = 0;
    // The end is clamped to the output's length; an empty range gives 0.
    for (std::size_t f = from; f < std::min(to, frames()); ++f) peak = std::max(peak, Level(f));
    return peak;
}

double Output::Tone(std::size_t from, std::size_t to, double frequency) const {
    // Measured block by block and averaged, so a slow drift of phase (vibrato) does not cancel the tone out.
    constexpr std::size_t kBlock = 4096;
    to = std::min(to, frames());
    double sum = 0.0;
    int blocks = 0;
    // Only whole blocks count. A range shorter than 4096 frames gives 0, and frames after the last
    // whole block are ignored.
    for (std::size_t start = from; start + kBlock <= to; start += kBlock, ++blocks) {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t f = start; f < start + kBlock; ++f) {
            // Each block is one bin of a Fourier transform at `frequency`, with the phase taken
            // from the absolute frame index at kRate. Both sides are averaged into one signal
            // scaled to ±1.
            const double phase = 2.0 * std::numbers::pi * frequency * static_cast<double>(f) / kRate;
            const double value = (samples[2 * f] + samples[2 * f + 1]) / 2.0 / 32768.0;
            re += value * std::cos(phase);
            im += value * std::sin(phase);
        }
        // 2|X|/N is the amplitude of the sine: a full-scale tone at exactly that frequency gives
        // about 1, and a half-scale tone about 0.5.
        sum += 2.0 * std::hypot(re, im) / kBlock;
    }
    return blocks == 0 ? 0.0 : sum / blocks;
}

std::size_t Output::LongestSilence(std::size_t from, std::size_t to, int threshold) const {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t f = from; f < std::min(to, frames()); ++f) {
        // A frame above the threshold ends the current run; the longest run seen so far is kept.
        run = Level(f) <= threshold ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

std::size_t Output::FirstSound(std::size_t from, int threshold) const {
    for (std::size_t f = from; f < frames(); ++f) {
        if (Level(f) > threshold) return f;
    }
    return frames();
}

DiskCapture::DiskCapture() : fifo_(folder_.file("mixed.raw")) {
    // The sound is shut down first, so that InitSound below opens it again under the disk driver's
    // settings.
    platform::ShutdownSound();
    if (::mkfifo(fifo_.c_str(), 0600) != 0) return;
    // The read end opens first, because a non-blocking open of a FIFO for writing fails while the
    // FIFO has no reader.
    readEnd_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    keepOpen_ = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // On any failure here, no thread runs, the driver settings stay unchanged and opened() stays
    // false.
    if (readEnd_ < 0 || keepOpen_ < 0) return;
    drain_ = std::thread([this] { Drain(); });
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", fifo_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);  // about ten times real time
    opened_ = platform::InitSound();
}

DiskCapture::~DiskCapture() {
    // Finishes a capture the test did not finish, then restores the dummy driver and opens the
    // sound again.
    if (!finished_) Finish();
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::InitSound();
}

void DiskCapture::Drain() {
    std::uint8_t buffer[65536];
    while (!stop_) {
        // The 20 ms poll bounds how long a set stop_ goes unnoticed.
        pollfd wait{readEnd_, POLLIN, 0};
        ::poll(&wait, 1, 20);
        // Read and kept under the lock: bytes that have left the FIFO are always counted.
        const std::lock_guard lock(mutex_);
        for (;;) {
            // The FIFO is non-blocking, so this loop ends as soon as the FIFO is empty.
            const ssize_t got = ::read(readEnd_, buffer, sizeof buffer);
            if (got <= 0) break;
            bytes_.insert(bytes_.end(), buffer, buffer + got);
        }
    }
}

std::size_t DiskCapture::FramesWritten() const {
    // With the device closed, everything it wrote is in the FIFO: the count waits until all of it is read,
    // so it is exact.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int waiting = 0;
    // Waits only while the device is closed and the FIFO still holds unread bytes, and for at most
    // 30 s.
    while (readEnd_ >= 0 && !platform::GetSoundActivity().deviceRunning &&
           ::ioctl(readEnd_, FIONREAD, &waiting) == 0 && waiting > 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::lock_guard lock(mutex_);
    // Four bytes make a frame, two channels of 16-bit samples: 17640 bytes are 4410 frames, which
    // is 0.1 s at 44100 Hz.
    return bytes_.size() / 4;
}

void DiskCapture::Advance(std::size_t frames) const {
    // The target is fixed once. The wait also ends when the device closes or after 30 s, so
    // reaching the target is not guaranteed.
    const std::size_t target = FramesWritten() + frames;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (FramesWritten() < target && platform::GetSoundActivity().deviceRunning &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

Output DiskCapture::Finish() {
    // Shutting the sound down makes the driver write its last buffer before reading ends.
    platform::ShutdownSound();
    finished_ = true;
    if (drain_.joinable()) {
        // The driver has written its last buffer when the device closed; what the FIFO holds is read first.
        stop_ = true;
        drain_.join();
        std::uint8_t buffer[65536];
        // The drain thread has ended, so these reads need no lock.
        for (ssize_t got; (got = ::read(readEnd_, buffer, sizeof buffer)) > 0;)
            bytes_.insert(bytes_.end(), buffer, buffer + got);
    }
    if (readEnd_ >= 0) ::close(readEnd_);
    if (keepOpen_ >= 0) ::close(keepOpen_);
    readEnd_ = keepOpen_ = -1;
    Output output;
    output.samples.resize(bytes_.size() / 2);
    for (std::size_t i = 0; i < output.samples.size(); ++i) {
        // Each pair of bytes is read low byte first; an odd trailing byte is dropped.
        output.samples[i] = static_cast<std::int16_t>(bytes_[2 * i] | bytes_[2 * i + 1] << 8);
    }
    return output;
}

}  // namespace sound_test

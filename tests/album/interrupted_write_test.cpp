// An album write that is killed: a child process writes a large album over an older one and is killed with
// SIGKILL at a chosen point of its write. The folder must then hold the older album, byte for byte, and
// nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "album/album_codec.h"
#include "album/album_file.h"
#include "album_fixtures.h"
#include "platform/files.h"
#include "support/temp_folder.h"

using namespace album_fixtures;
using platform::ByteSet;

namespace {

// Every name in the folder, hidden ones included.
std::vector<std::string> Entries(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes written by the process so far, as the kernel counts them; -1 once it is gone.
long long BytesWrittenBy(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string field;
    long long value = 0;
    while (io >> field >> value) {
        if (field == "wchar:") return value;
    }
    return -1;
}

// Picture data that does not compress: the album file is about as large as its data.
std::string Noise(std::size_t size, std::uint64_t seed) {
    std::string bytes(size, '\0');
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(bytes.data() + i, &state, 8);
    }
    return bytes;
}

struct KillPoint {
    const char* what;
    double writtenPart;    // of the album file's size, written before the kill
    bool mayHaveFinished;  // the write may have been complete, renamed and all, when the kill came
};

void PrintTo(const KillPoint& point, std::ostream* out) {
    *out << point.what;
}

class InterruptedWriteTest : public ::testing::TestWithParam<KillPoint> {};

TEST_P(InterruptedWriteTest, LeavesTheOlderAlbumAndNothingElse) {
    TempFolder folder;
    const std::string path = folder.file("album.tvq");
    const std::string olderData = "older picture" + kSep + "second" + kSep;
    const ByteSet older = CompressData(ByteSet::FromString(olderData));
    ASSERT_TRUE(platform::WriteFileBytes(path, older));

    std::string newData;
    for (std::uint64_t i = 0; i < 12; ++i) newData += Noise(std::size_t{6} << 20, i) + kSep;
    const AlbumPieces album = CompressAlbum(ByteSet::FromString(newData));
    ASSERT_FALSE(album.empty());
    std::size_t albumSize = 0;
    for (const ByteSet& piece : album) albumSize += piece.size();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes the album as the maker does, and nothing else.
        ::_exit(platform::WriteFileBytes(path, album) ? 0 : 1);
    }
    const auto target = static_cast<long long>(GetParam().writtenPart * static_cast<double>(albumSize));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (BytesWrittenBy(child) < target && std::chrono::steady_clock::now() < deadline) {
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    EXPECT_EQ(Entries(folder), std::vector<std::string>{"album.tvq"}) << GetParam().what;
    const std::string now = Text(folder.read("album.tvq"));
    const bool isOlder = now == Text(older);
    if (GetParam().mayHaveFinished) {
        std::string written;
        for (const ByteSet& piece : album) written += Text(piece);
        EXPECT_TRUE(isOlder || now == written) << GetParam().what << ": neither album is intact";
    } else {
        ASSERT_TRUE(WIFSIGNALED(status)) << GetParam().what << ": the write ended before the kill";
        EXPECT_TRUE(isOlder) << GetParam().what << ": the older album is not intact";
        EXPECT_EQ(Texts(ReadAlbumFile(path)), (std::vector<std::string>{"older picture", "second"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Points, InterruptedWriteTest,
                         ::testing::Values(KillPoint{"at once", 0.0, false},
                                           KillPoint{"a tenth written", 0.1, false},
                                           KillPoint{"half written", 0.5, false},
                                           KillPoint{"nine tenths written", 0.9, false},
                                           KillPoint{"all written, being flushed or named", 1.0, true}));

// A file system that cannot make files without a name gets the temporary file named from the start, and a
// killed writer leaves it behind (as older versions of the program did everywhere). The next write to the
// same target removes such leftovers, and only those: not one that a live writer holds, nor another target's.
TEST(InterruptedWrite, TheNextWriteRemovesTheLeftoversOfKilledWrites) {
    TempFolder folder;
    const std::string path = folder.write("album.tvq", std::string("older album"));
    const struct {
        const char* name;
        bool stays;
    } files[] = {
        {".album.tvq.~0123456789abcdef", false},  // its writer was killed
        {".album.tvq.~fedcba9876543210", true},   // its writer is still writing (below)
        {".other.tvq.~0123456789abcdef", true},   // another album's
        {".album.tvq.~0123", true},               // not a name the writer gives
        {"album.tvq.~0123456789abcdef", true},
    };
    for (const auto& file : files) folder.write(file.name, std::string("partial album"));
    const int live = ::open(folder.file(".album.tvq.~fedcba9876543210").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    ASSERT_TRUE(platform::WriteFileBytes(path, ByteSet::FromString("new album")));
    ::close(live);

    std::vector<std::string> expected = {"album.tvq"};
    for (const auto& file : files) {
        if (file.stays) expected.push_back(file.name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(folder), expected);
    EXPECT_EQ(Text(folder.read("album.tvq")), "new album");
    EXPECT_EQ(Text(folder.read(".album.tvq.~fedcba9876543210")), "partial album");
}

}  // namespace

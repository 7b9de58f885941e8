// Albums that would take much memory to hold as pictures: the Picture list's own bookkeeping stays small
// against the album data, and when memory runs short the list is empty and the program goes on.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "album/album_codec.h"
#include "album/album_file.h"
#include "album/album_split.h"
#include "album_fixtures.h"
#include "support/temp_folder.h"

using namespace album_fixtures;
using platform::ByteSet;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

long long StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0) return std::atoll(line.c_str() + prefix.size()) * 1024;
    }
    return 0;
}

// Restarts the resident high-water mark of the process from what is resident now, and gives that.
long long RestartPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusBytes("VmRSS");
}

class AlbumMemoryTest : public ::testing::Test {
  protected:
    TempFolder folder;
};

TEST_F(AlbumMemoryTest, ASeparatorOnlyAlbumGivesItsEmptyPicturesWithinTwiceItsDataSize) {
    // 90,000,000 bytes of separators, about 90 KB on disk: ten million empty pictures.
    constexpr std::uint32_t kLength = 90'000'000;
    const std::string path = folder.write("separators.tvq", SeparatorOnlyAlbum(kLength));
    const long long before = RestartPeak();
    const PictureList pictures = ReadAlbumFile(path);
    const long long peak = StatusBytes("VmHWM") - before;

    ASSERT_EQ(pictures.size(), 10'000'000u);
    EXPECT_TRUE(PictureAt(pictures, 1).empty());
    EXPECT_TRUE(PictureAt(pictures, 10'000'000).empty());
    // The sanitizer's own bookkeeping of every allocation would swamp the figure there.
    if (!kSanitized) {
        EXPECT_LE(static_cast<double>(peak), 2.2 * kLength);
    }
}

TEST_F(AlbumMemoryTest, PicturesOfASeparatorOnlyAlbumKeepTheirPlaces) {
    // Pictures around separators: the list gives each one's bytes by its 1-based position.
    std::string data = kSep + kSep + "first" + kSep;
    for (int i = 0; i < 1000; ++i) data += kSep;
    data += "last" + kSep + kSep;
    const PictureList pictures = ReadAlbumFile(folder.write("mixed.tvq", Album(data)));
    ASSERT_EQ(pictures.size(), 1005u);
    EXPECT_TRUE(PictureAt(pictures, 2).empty());
    EXPECT_EQ(Text(PictureAt(pictures, 3)), "first");
    EXPECT_TRUE(PictureAt(pictures, 4).empty());
    EXPECT_EQ(Text(PictureAt(pictures, 1004)), "last");
    EXPECT_TRUE(PictureAt(pictures, 1005).empty());
    EXPECT_TRUE(PictureAt(pictures, 1006).empty());  // beyond the list
}

// Reads the album in a child process whose address space ends `room` bytes beyond what it uses now, and ends
// the child with 0 when the Picture list came out empty, 1 when it holds pictures.
void ReadWithLittleMemory(const std::string& path, long long room) {
    const rlimit limit{static_cast<rlim_t>(StatusBytes("VmSize") + room),
                       static_cast<rlim_t>(StatusBytes("VmSize") + room)};
    setrlimit(RLIMIT_AS, &limit);
    const PictureList pictures = ReadAlbumFile(path);
    std::_Exit(pictures.empty() ? 0 : 1);
}

TEST_F(AlbumMemoryTest, TooLittleMemoryForTheAlbumGivesAnEmptyListAndTheProgramGoesOn) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer reserves the address space that this test limits";
    GTEST_FLAG_SET(death_test_style, "fast");
    // The separator-only album of 999,999,999 bytes (111,111,111 empty pictures), about 1 MB on disk.
    const std::string path = folder.write("huge.tvq", SeparatorOnlyAlbum(999'999'999));
    // Room for the inflated data but not for the pictures' places as well; and room for neither.
    EXPECT_EXIT(ReadWithLittleMemory(path, 1'150'000'000), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ReadWithLittleMemory(path, 300'000'000), ::testing::ExitedWithCode(0), "");
}

}  // namespace

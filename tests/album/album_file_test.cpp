// Reading an album file into the Picture list.
#include "album/album_file.h"

#include <gtest/gtest.h>

#include "album/album_codec.h"
#include "album/album_split.h"
#include "album_fixtures.h"
#include "support/temp_folder.h"

using namespace album_fixtures;
using platform::ByteSet;

namespace {

// Every test starts from a list that already holds two pictures, so a read that left earlier
// pictures in place would fail the checks for an empty or exact list; the album files are written
// into the temporary folder, which gives their paths.
class ReadAlbumFileTest : public ::testing::Test {
  protected:
    // Reads the album file into `pictures`, replacing what an earlier read left there.
    void Read(const std::string& path) { pictures = ReadAlbumFile(path); }
    // The pictures as strings, so that a whole list compares against expected texts in one
    // EXPECT_EQ and prints readably on failure.
    std::vector<std::string> Pictures() const { return Texts(pictures); }

    // A list from an earlier album, which every read replaces.
    PictureList pictures{ByteSet::FromString("old one"), ByteSet::FromString("old two")};
    TempFolder folder;
};

// One table row: a label printed on failure, the album data before compression, and the pictures
// the read must give from it.
struct AlbumCase {
    const char* what;
    std::string data;
    std::vector<std::string> pictures;
};

class ReadAlbumData : public ReadAlbumFileTest, public ::testing::WithParamInterface<AlbumCase> {};

TEST_P(ReadAlbumData, GivesThePicturesBetweenSeparators) {
    // Album deflates the data with plain zlib behind a header that states its real length, so only
    // the splitting into pictures is under test here.
    const std::string path = folder.write("a.tvq", Album(GetParam().data));
    Read(path);
    EXPECT_EQ(Pictures(), GetParam().pictures) << GetParam().what;
}

// A separator at the start gives an empty first picture; bytes after the last separator with none
// behind them still form a picture ("XY"); a lone separator gives one empty picture.
INSTANTIATE_TEST_SUITE_P(Table, ReadAlbumData,
                         ::testing::Values(AlbumCase{"two pictures", "AB" + kSep + "C" + kSep, {"AB", "C"}},
                                           AlbumCase{
                                               "an unreadable first file", kSep + "P" + kSep, {"", "P"}},
                                           AlbumCase{"stray bytes", "P" + kSep + "XY", {"P", "XY"}},
                                           AlbumCase{"one unreadable file", kSep, {""}}));

// The writer's album of no data is the magic with a stored length of zero, and reading it gives no
// pictures at all rather than one empty picture.
TEST_F(ReadAlbumFileTest, AnAlbumOfNoFilesIsTheHeaderAloneAndReadsEmpty) {
    const ByteSet album = CompressData(ByteSet());
    ASSERT_EQ(Text(album), std::string("\x0D\x0F\x3E\x03\0\0\0\0", 8));
    Read(folder.write("empty.tvq", album));
    EXPECT_TRUE(pictures.empty());
}

TEST_F(ReadAlbumFileTest, WhatIsNoAlbumGivesAnEmptyList) {
    const std::string data = "P" + kSep;
    // Four files that are no album: three bytes, shorter than a header; a GIF signature ahead of
    // the data; a header whose magic has its bytes in the reverse order; and the data with no
    // header. The list is refilled each round, so every read has to clear it.
    for (const std::string& bytes : {std::string("\x0D\x0F\x3E"), std::string("GIF89a") + data,
                                     Header(1, 0x0D0F3E03) + ZlibStream(data), data}) {
        pictures = {ByteSet::FromString("old")};
        Read(folder.write("bad.tvq", bytes));
        EXPECT_TRUE(pictures.empty());
    }
}

TEST_F(ReadAlbumFileTest, AMissingOrUnreadablePathGivesAnEmptyList) {
    // A missing file, the folder itself rather than a file, and an empty path each give an empty
    // list.
    Read(folder.file("missing.tvq"));
    EXPECT_TRUE(pictures.empty());
    pictures = {ByteSet::FromString("old")};
    Read(folder.path());
    EXPECT_TRUE(pictures.empty());
    pictures = {ByteSet::FromString("old")};
    Read("");
    EXPECT_TRUE(pictures.empty());
}

TEST_F(ReadAlbumFileTest, HalfTheRealLengthReadsAndLessDoesNot) {
    // The data is 2 + 9 + 2 + 9 = 22 bytes: a stored 11 is exactly half and reads, while a stored
    // 10 allows only 20 bytes and the album is refused.
    const std::string data = "AB" + kSep + "CD" + kSep;  // 22 bytes
    Read(folder.write("half.tvq", Album(data, 11)));
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"AB", "CD"}));
    Read(folder.write("less.tvq", Album(data, 10)));
    EXPECT_TRUE(pictures.empty());
}

TEST_F(ReadAlbumFileTest, BytesAfterTheStreamChangeNothing) {
    const std::string data = "AB" + kSep + "C" + kSep;
    // Trailing bytes, even ones that begin like a header, are not read as a second album.
    Read(folder.write("tail.tvq", Text(Album(data)) + "XYZ\x0D\x0F\x3E\x03"));
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"AB", "C"}));
}

TEST_F(ReadAlbumFileTest, PicturesShareTheOneInflatedBuffer) {
    const std::string a = Pattern(5000, 1, 255), b = Pattern(7000, 2, 255), c = Pattern(3000, 3, 255);
    Read(folder.write("three.tvq", CompressData(ByteSet::FromString(a + kSep + b + kSep + c + kSep))));
    ASSERT_EQ(Pictures(), (std::vector<std::string>{a, b, c}));
    // Picture 1 starts 5000 + 9 bytes after picture 0, inside the same memory, so the pictures are
    // views into one inflated buffer.
    EXPECT_EQ(pictures[1].data(), pictures[0].data() + a.size() + kSep.size());
    EXPECT_EQ(pictures[2].data(), pictures[1].data() + b.size() + kSep.size());
}

TEST_F(ReadAlbumFileTest, AnAlbumWrittenByTheWriterReadsBackPictureForPicture) {
    std::vector<std::string> files;
    std::string data;
    for (std::uint32_t i = 0; i < 12; ++i) {
        // Twelve pictures of 50,000 to 490,000 bytes, smooth (noise 7) for even i and noise-like
        // (noise 255) for odd i, so the writer's stream mixes well-compressing and barely
        // compressing stretches.
        files.push_back(Pattern(50000 + i * 40000, i, i % 2 ? 255 : 7));
        data += files.back() + kSep;
    }
    Read(folder.write("made.tvq", CompressData(ByteSet::FromString(data))));
    EXPECT_EQ(Pictures(), files);
}

}  // namespace

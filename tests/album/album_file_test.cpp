// Reading an album file into the Picture list.
#include "album/album_file.h"

#include <gtest/gtest.h>

#include "album/album_codec.h"
#include "album_fixtures.h"
#include "app/program_state.h"
#include "support/temp_folder.h"

using namespace album_fixtures;
using platform::ByteSet;

namespace {

class ReadAlbumFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitProgramState();
        // A list from an earlier album, which every read replaces.
        State().pictures = {ByteSet::FromString("old one"), ByteSet::FromString("old two")};
    }
    void TearDown() override { FreeProgramState(); }

    std::vector<std::string> Pictures() const { return Texts(State().pictures); }
    TempFolder folder;
};

struct AlbumCase {
    const char* what;
    std::string data;
    std::vector<std::string> pictures;
};

class ReadAlbumData : public ReadAlbumFileTest, public ::testing::WithParamInterface<AlbumCase> {};

TEST_P(ReadAlbumData, GivesThePicturesBetweenSeparators) {
    const std::string path = folder.write("a.tvq", Album(GetParam().data));
    ReadAlbumFile(path);
    EXPECT_EQ(Pictures(), GetParam().pictures) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Table, ReadAlbumData,
                         ::testing::Values(AlbumCase{"two pictures", "AB" + kSep + "C" + kSep, {"AB", "C"}},
                                           AlbumCase{
                                               "an unreadable first file", kSep + "P" + kSep, {"", "P"}},
                                           AlbumCase{"stray bytes", "P" + kSep + "XY", {"P", "XY"}},
                                           AlbumCase{"one unreadable file", kSep, {""}}));

TEST_F(ReadAlbumFileTest, AnAlbumOfNoFilesIsTheHeaderAloneAndReadsEmpty) {
    const ByteSet album = CompressData(ByteSet());
    ASSERT_EQ(Text(album), std::string("\x0D\x0F\x3E\x03\0\0\0\0", 8));
    ReadAlbumFile(folder.write("empty.tvq", album));
    EXPECT_TRUE(State().pictures.empty());
}

TEST_F(ReadAlbumFileTest, WhatIsNoAlbumGivesAnEmptyList) {
    const std::string data = "P" + kSep;
    for (const std::string& bytes : {std::string("\x0D\x0F\x3E"), std::string("GIF89a") + data,
                                     Header(1, 0x0D0F3E03) + ZlibStream(data), data}) {
        State().pictures = {ByteSet::FromString("old")};
        ReadAlbumFile(folder.write("bad.tvq", bytes));
        EXPECT_TRUE(State().pictures.empty());
    }
}

TEST_F(ReadAlbumFileTest, AMissingOrUnreadablePathGivesAnEmptyList) {
    ReadAlbumFile(folder.file("missing.tvq"));
    EXPECT_TRUE(State().pictures.empty());
    State().pictures = {ByteSet::FromString("old")};
    ReadAlbumFile(folder.path());
    EXPECT_TRUE(State().pictures.empty());
    State().pictures = {ByteSet::FromString("old")};
    ReadAlbumFile("");
    EXPECT_TRUE(State().pictures.empty());
}

TEST_F(ReadAlbumFileTest, HalfTheRealLengthReadsAndLessDoesNot) {
    const std::string data = "AB" + kSep + "CD" + kSep;  // 22 bytes
    ReadAlbumFile(folder.write("half.tvq", Album(data, 11)));
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"AB", "CD"}));
    ReadAlbumFile(folder.write("less.tvq", Album(data, 10)));
    EXPECT_TRUE(State().pictures.empty());
}

TEST_F(ReadAlbumFileTest, BytesAfterTheStreamChangeNothing) {
    const std::string data = "AB" + kSep + "C" + kSep;
    ReadAlbumFile(folder.write("tail.tvq", Text(Album(data)) + "XYZ\x0D\x0F\x3E\x03"));
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"AB", "C"}));
}

TEST_F(ReadAlbumFileTest, PicturesShareTheOneInflatedBuffer) {
    const std::string a = Pattern(5000, 1, 255), b = Pattern(7000, 2, 255), c = Pattern(3000, 3, 255);
    ReadAlbumFile(
        folder.write("three.tvq", CompressData(ByteSet::FromString(a + kSep + b + kSep + c + kSep))));
    ASSERT_EQ(Pictures(), (std::vector<std::string>{a, b, c}));
    const auto& pictures = State().pictures;
    EXPECT_EQ(pictures[1].data(), pictures[0].data() + a.size() + kSep.size());
    EXPECT_EQ(pictures[2].data(), pictures[1].data() + b.size() + kSep.size());
}

TEST_F(ReadAlbumFileTest, AnAlbumWrittenByTheWriterReadsBackPictureForPicture) {
    std::vector<std::string> pictures;
    std::string data;
    for (std::uint32_t i = 0; i < 12; ++i) {
        pictures.push_back(Pattern(50000 + i * 40000, i, i % 2 ? 255 : 7));
        data += pictures.back() + kSep;
    }
    ReadAlbumFile(folder.write("made.tvq", CompressData(ByteSet::FromString(data))));
    EXPECT_EQ(Pictures(), pictures);
}

}  // namespace

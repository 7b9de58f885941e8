// Splitting album data at the separator into the pictures.
#include <gtest/gtest.h>

#include "album/album_codec.h"
#include "album_fixtures.h"

using namespace album_fixtures;
using platform::ByteSet;

namespace {

struct SplitCase {
    const char* what;
    std::string data;
    std::vector<std::string> pieces;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, CutsAtEverySeparator) {
    const auto pieces = SplitBytes(ByteSet::FromString(GetParam().data), ByteSet::FromString(kSep));
    EXPECT_EQ(Texts(pieces), GetParam().pieces) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitTest,
    ::testing::Values(
        SplitCase{"two pictures", "AB" + kSep + "C" + kSep, {"AB", "C"}},
        SplitCase{"an unreadable first file", kSep + "P" + kSep, {"", "P"}},
        SplitCase{"stray bytes after the last separator", "P" + kSep + "XY", {"P", "XY"}},
        SplitCase{"empty data", "", {}}, SplitCase{"no separator", "whole", {"whole"}},
        SplitCase{"two separators in a row", "A" + kSep + kSep + "B" + kSep, {"A", "", "B"}},
        SplitCase{"the separator alone", kSep, {""}},
        SplitCase{"a partial separator is data", "A~!@#$%^&" + kSep, {"A~!@#$%^&"}},
        SplitCase{"a near miss before a hit", "~~!@#$%^&*x", {"~", "x"}},
        SplitCase{"the search goes on after the occurrence", "~!@#$%^&*!@#$%^&*", {"", "!@#$%^&*"}},
        SplitCase{"data shorter than the separator", "~!@", {"~!@"}},
        SplitCase{"zero bytes inside pictures", std::string("\0a\0", 3) + kSep, {std::string("\0a\0", 3)}}));

TEST(SplitBytes, PiecesShareTheBufferOfTheData) {
    const ByteSet data = ByteSet::FromString("AB" + kSep + "CDE" + kSep);
    const auto pieces = SplitBytes(data, ByteSet::FromString(kSep));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].data(), data.data());
    EXPECT_EQ(pieces[1].data(), data.data() + 2 + kSep.size());
}

TEST(SplitBytes, ASeparatorInsideAPictureCutsItInTwo) {
    const std::string picture = "head" + kSep + "tail";
    const auto pieces = SplitBytes(ByteSet::FromString(picture + kSep), ByteSet::FromString(kSep));
    EXPECT_EQ(Texts(pieces), (std::vector<std::string>{"head", "tail"}));
}

}  // namespace

// Splitting album data at the separator into the pictures.
#include <gtest/gtest.h>

#include <random>

#include "album/album_split.h"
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

// Where each piece lies in the data and how long it is, as a plain search from the start finds them (an empty
// piece lies nowhere: (0, 0)).
std::vector<std::pair<std::size_t, std::size_t>> ExpectedPlaces(const std::string& data,
                                                                const std::string& sep) {
    std::vector<std::pair<std::size_t, std::size_t>> places;
    std::size_t start = 0;
    for (std::size_t hit = data.find(sep); hit != std::string::npos; hit = data.find(sep, start)) {
        places.emplace_back(hit > start ? start : 0, hit - start);
        start = hit + sep.size();
    }
    if (start < data.size()) places.emplace_back(start, data.size() - start);
    return places;
}

std::vector<std::pair<std::size_t, std::size_t>> Places(const ByteSet& data, const PictureList& pieces) {
    std::vector<std::pair<std::size_t, std::size_t>> places;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const ByteSet piece = pieces[i];
        places.emplace_back(piece.empty() ? 0 : static_cast<std::size_t>(piece.data() - data.data()),
                            piece.size());
    }
    return places;
}

// Large data, with separators around every 4 MiB boundary (ending on it, straddling it, starting on it, just
// after it) and near misses everywhere, gives the pieces that a plain search from the start gives.
TEST(SplitBytes, LargeDataGivesThePiecesOfASearchFromTheStart) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    std::mt19937 random(7);
    std::string data(21 * kMiB + 5, '\0');
    for (char& byte : data) byte = static_cast<char>(random() % 8 == 0 ? '~' : random() % 256);
    // One separator at each 4 MiB boundary: ending on it, straddling it by four bytes or by one byte before,
    // starting on it, and just after it.
    const std::ptrdiff_t offsets[] = {-9, -5, -1, 0, 20};
    for (std::size_t i = 0; i < std::size(offsets); ++i) {
        data.replace(static_cast<std::size_t>(static_cast<std::ptrdiff_t>((i + 1) * 4 * kMiB) + offsets[i]),
                     kSep.size(), kSep);
    }
    data.replace(0, kSep.size(), kSep);
    data.replace(data.size() - kSep.size(), kSep.size(), kSep);
    const ByteSet bytes = ByteSet::FromString(data);
    const auto pieces = SplitBytes(bytes, ByteSet::FromString(kSep));
    EXPECT_EQ(Places(bytes, pieces), ExpectedPlaces(data, kSep));
}

// A separator that can overlap itself is found from the start, however large the data: "aaa" across a
// 4 MiB boundary holds one occurrence, at its start, and none at the boundary.
TEST(SplitBytes, ASeparatorThatOverlapsItselfIsFoundFromTheStartInLargeData) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    std::string data(17 * kMiB, 'b');
    for (const std::size_t edge : {4 * kMiB, 8 * kMiB, 12 * kMiB, 16 * kMiB})
        data.replace(edge - 1, 3, "aaa");
    data.replace(100, 7, "aaaaaaa");
    const ByteSet bytes = ByteSet::FromString(data);
    const auto pieces = SplitBytes(bytes, ByteSet::FromString("aa"));
    EXPECT_EQ(Places(bytes, pieces), ExpectedPlaces(data, "aa"));
}

}  // namespace

// The text helpers: byte lengths and 1-based byte positions.
#include "platform/text.h"

#include <gtest/gtest.h>

#include "platform/numbers.h"

using namespace platform;

// One row of the table: the last n bytes of text should be expected.
struct RightCase {
    Text text;
    long long n;
    Text expected;
};

class RightTextTest : public ::testing::TestWithParam<RightCase> {};

TEST_P(RightTextTest, GivesTheLastBytes) {
    EXPECT_EQ(RightText(GetParam().text, GetParam().n), GetParam().expected);
}

// A count of zero or below gives nothing and a count beyond the length gives the whole text; "音乐"
// is six bytes, so the last three are its second letter whole.
INSTANTIATE_TEST_SUITE_P(
    Table, RightTextTest,
    ::testing::Values(RightCase{"song.mp3", 3, "mp3"}, RightCase{"song.MP3", 3, "MP3"},
                      RightCase{"p3", 3, "p3"}, RightCase{"", 3, ""}, RightCase{"abc", 0, ""},
                      RightCase{"abc", -2, ""}, RightCase{"abc", 99, "abc"},
                      // Bytes, not characters: the last byte of a two-byte-or-more letter.
                      RightCase{"音乐", 3, "乐"}, RightCase{"音乐", 1, "\x90"}));

// One row: count bytes from the 1-based byte position start.
struct MidCase {
    Text text;
    long long start;
    long long count;
    Text expected;
};

class MidTextTest : public ::testing::TestWithParam<MidCase> {};

TEST_P(MidTextTest, GivesBytesFromAPosition) {
    EXPECT_EQ(MidText(GetParam().text, GetParam().start, GetParam().count), GetParam().expected);
}

// Position 1 is the first byte and 10 the last of ten; 0, negatives and positions past the end
// give nothing, and a count running past the end stops there, as 8 with 99 gives "hij".
INSTANTIATE_TEST_SUITE_P(Table, MidTextTest,
                         ::testing::Values(MidCase{"abcdefghij", 1, 1, "a"},
                                           MidCase{"abcdefghij", 10, 1, "j"},
                                           MidCase{"abcdefghij", 11, 1, ""}, MidCase{"abcdefghij", 0, 1, ""},
                                           MidCase{"abcdefghij", -1, 3, ""}, MidCase{"abcdefghij", 3, 0, ""},
                                           MidCase{"abcdefghij", 8, 99, "hij"}, MidCase{"", 1, 1, ""},
                                           MidCase{"abc", 2, 2, "bc"}));

// A count of -1 stands for every occurrence; start is a 1-based byte position.
struct ReplaceCase {
    Text text;
    Text subtext;
    Text replacement;
    long long start;
    long long count;
    bool caseSensitive;
    Text expected;
};

class ReplaceSubtextTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceSubtextTest, ReplacesOccurrences) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ReplaceSubtext(c.text, c.subtext, c.replacement, c.start, c.count, c.caseSensitive),
              c.expected);
}

// Matches are taken left to right without overlap, so in "aaa" the pair at the front is replaced
// once, giving "ba"; from position 2 in "abab" only the second "ab" is found, and an empty subtext
// changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceSubtextTest,
    ::testing::Values(
        // The effect handlers' use: every occurrence of one letter deleted, case-sensitive.
        ReplaceCase{"abcb", "b", "", 1, -1, true, "ac"}, ReplaceCase{"aBcb", "b", "", 1, -1, true, "aBc"},
        ReplaceCase{"", "b", "", 1, -1, true, ""}, ReplaceCase{"acd", "b", "", 1, -1, true, "acd"},
        // Case-insensitive by default, for ASCII letters.
        ReplaceCase{"aBcb", "b", "", 1, -1, false, "ac"}, ReplaceCase{"xYz", "XY", "-", 1, -1, false, "-z"},
        ReplaceCase{"aaaa", "aa", "b", 1, -1, true, "bb"}, ReplaceCase{"aaa", "aa", "b", 1, -1, true, "ba"},
        ReplaceCase{"abab", "ab", "x", 1, 1, true, "xab"}, ReplaceCase{"abab", "ab", "x", 1, 0, true, "abab"},
        ReplaceCase{"abab", "ab", "x", 2, -1, true, "abx"},
        ReplaceCase{"abab", "ab", "x", 99, -1, true, "abab"}, ReplaceCase{"abc", "", "x", 1, -1, true, "abc"},
        ReplaceCase{"ab", "abc", "x", 1, -1, true, "ab"},
        ReplaceCase{"相片相片", "片", "", 1, -1, true, "相相"}));

TEST(TextHelpers, FormatAsTextGivesDecimalDigits) {
    EXPECT_EQ(FormatAsText(0), "0");
    EXPECT_EQ(FormatAsText(33), "33");
    EXPECT_EQ(FormatAsText(-7), "-7");
    // 2147483648 is one above the largest 32-bit signed integer, so values past that range come
    // out whole.
    EXPECT_EQ(FormatAsText(2147483648LL), "2147483648");
}

TEST(TextHelpers, MakeBlankTextGivesSpaces) {
    EXPECT_EQ(MakeBlankText(255), Text(255, ' '));
    EXPECT_EQ(MakeBlankText(1), " ");
    EXPECT_EQ(MakeBlankText(0), "");
    // A negative length gives nothing, like zero.
    EXPECT_EQ(MakeBlankText(-3), "");
}

TEST(TextHelpers, TextToBytesHasNoTerminatingZero) {
    // Nine characters give nine bytes, with no zero byte added.
    const ByteSet separator = TextToBytes("~!@#$%^&*");
    ASSERT_EQ(separator.size(), 9u);
    // The first and last bytes are the text's first and last characters.
    EXPECT_EQ(separator.data()[0], 0x7E);
    EXPECT_EQ(separator.data()[8], 0x2A);
    EXPECT_TRUE(TextToBytes("").empty());
}

TEST(TextHelpers, TextLengthCountsBytes) {
    EXPECT_EQ(TextLength(""), 0u);
    EXPECT_EQ(TextLength("abcdefghij"), 10u);
    // Two letters of three bytes each in UTF-8.
    EXPECT_EQ(TextLength("相片"), 6u);
}

TEST(TextHelpers, ModuloKeepsTheSignOfTheDividend) {
    EXPECT_DOUBLE_EQ(Modulo(1, 3), 1);
    EXPECT_DOUBLE_EQ(Modulo(5, 3), 2);
    EXPECT_DOUBLE_EQ(Modulo(6, 3), 0);
    // The result takes the sign of -4, where a floored remainder would give 2.
    EXPECT_DOUBLE_EQ(Modulo(-4, 3), -1);
    // Doubles are taken as they are: 7.5 − 3·2 = 1.5.
    EXPECT_DOUBLE_EQ(Modulo(7.5, 2), 1.5);
}

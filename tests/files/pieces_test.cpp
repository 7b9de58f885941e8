// Files written from pieces, and the byte buffer that files are read into.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/byte_buffer.h"
#include "platform/files.h"
#include "support/temp_folder.h"

using namespace platform;

namespace {

std::string Chars(const ByteSet& bytes) {
    return std::string(bytes.chars());
}

TEST(WriteFileBytes, WritesPiecesOneAfterAnotherInTheirOrder) {
    TempFolder folder;
    // More pieces than one system call takes, empty ones among them, and large pieces that make the writes
    // go in several steps, one of them larger than a step.
    std::vector<ByteSet> pieces;
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string piece = i % 7 == 0 ? std::string() : std::to_string(i) + ";";
        pieces.push_back(ByteSet::FromString(piece));
        expected += piece;
    }
    for (const auto& [before, large] :
         {std::pair{"2500;", std::string(9'000'000, 'N')}, std::pair{"1500;", std::string(3'000'000, 'L')},
          std::pair{"500;", std::string(6'000'000, 'M')}}) {
        const std::size_t at = expected.find(before);
        const auto place = std::find_if(pieces.begin(), pieces.end(),
                                        [&](const ByteSet& piece) { return piece.chars() == before; });
        pieces.insert(place, ByteSet::FromString(large));
        expected.insert(at, large);
    }
    const Text path = folder.file("album.tvq");
    ASSERT_TRUE(WriteFileBytes(path, pieces));
    EXPECT_EQ(Chars(folder.read("album.tvq")), expected);
}

TEST(WriteFileBytes, AFailedWriteOfPiecesKeepsTheOlderFile) {
    TempFolder folder;
    const Text path = folder.write("album.tvq", std::string("older album"));
    const std::vector<ByteSet> pieces = {ByteSet::FromString("new "), ByteSet::FromString("album")};
    EXPECT_FALSE(WriteFileBytes(folder.file("no-such-folder/album.tvq"), pieces));
    EXPECT_FALSE(WriteFileBytes("", pieces));
    EXPECT_EQ(Chars(ReadFileBytes(path)), "older album");
}

TEST(AppendFileBytes, AppendsTheWholeFileOrNothing) {
    TempFolder folder;
    const std::string content(2'500'000, 'c');
    const Text path = folder.write("a.jpg", content);
    ByteBuffer buffer;
    buffer.Append("head", 4);
    EXPECT_TRUE(AppendFileBytes(path, buffer));
    EXPECT_FALSE(AppendFileBytes(folder.file("missing.jpg"), buffer));
    EXPECT_FALSE(AppendFileBytes(folder.path(), buffer));
    EXPECT_EQ(Chars(std::move(buffer).ToByteSet()), "head" + content);
}

TEST(ByteBuffer, KeepsItsBytesAsItGrowsAndShrinks) {
    ByteBuffer buffer;
    std::string expected;
    // From a few bytes on the heap to many megabytes in memory of its own, in uneven steps.
    for (int i = 0; buffer.size() < 9'000'000; ++i) {
        const std::string step(static_cast<std::size_t>(1 + (i * 7919) % 300000),
                               static_cast<char>('a' + i % 26));
        buffer.Append(step.data(), step.size());
        expected += step;
    }
    buffer.Resize(expected.size() - 1000);
    expected.resize(expected.size() - 1000);
    buffer.ShrinkToFit();
    EXPECT_LT(buffer.capacity() - buffer.size(), 4096u);
    const ByteSet shared = std::move(buffer).ToByteSet();
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(Chars(shared), expected);
    // A slice outlives the byte set it was cut from.
    const ByteSet tail = [&] { return ByteSet(shared).Slice(expected.size() - 5, 5); }();
    EXPECT_EQ(Chars(tail), expected.substr(expected.size() - 5));
}

}  // namespace

// The album as the writer makes it: pieces that join into the one album file, the check that it reads back,
// and collecting the picture files into the album data.
#include <gtest/gtest.h>

#include "album/album_codec.h"
#include "album/album_data.h"
#include "album_fixtures.h"
#include "support/temp_folder.h"

using namespace album_fixtures;
using platform::ByteSet;

namespace {

std::string Joined(const AlbumPieces& pieces) {
    std::string file;
    for (const ByteSet& piece : pieces) file += Text(piece);
    return file;
}

// Album data large enough to be cut into many pieces: photograph-like noise, smooth bitmaps, tiny files.
std::string ManyPictures() {
    std::string data;
    for (std::uint32_t i = 0; i < 9; ++i)
        data += Pattern(300000 + 250000 * (i % 4), i, i % 3 ? 255 : 0) + kSep;
    for (std::uint32_t i = 0; i < 40; ++i) data += Pattern(3000, 100 + i, 255) + kSep;
    return data;
}

TEST(CompressAlbum, ThePiecesJoinIntoTheAlbumFileThatReadsBack) {
    const std::string data = ManyPictures();
    const AlbumPieces pieces = CompressAlbum(ByteSet::FromString(data));
    ASSERT_GT(pieces.size(), 3u);
    const std::string file = Joined(pieces);
    EXPECT_EQ(file, Text(CompressData(ByteSet::FromString(data))));
    EXPECT_EQ(Text(DecompressData(ByteSet::FromString(file))), data);
    EXPECT_TRUE(AlbumReadsBack(pieces, ByteSet::FromString(data)));
}

TEST(CompressAlbum, NoDataGivesTheHeaderAlone) {
    EXPECT_EQ(Joined(CompressAlbum(ByteSet())), std::string("\x0D\x0F\x3E\x03\0\0\0\0", 8));
}

TEST(AlbumReadsBack, RefusesAlbumsThatDoNotGiveTheDataBack) {
    const std::string data = ManyPictures();
    const ByteSet dataBytes = ByteSet::FromString(data);
    const std::string file = Joined(CompressAlbum(dataBytes));
    const auto whole = [](const std::string& bytes) { return AlbumPieces{ByteSet::FromString(bytes)}; };
    EXPECT_TRUE(AlbumReadsBack(whole(file), dataBytes));
    // The same file cut anywhere into pieces still reads back.
    EXPECT_TRUE(
        AlbumReadsBack({ByteSet::FromString(file.substr(0, 3)), ByteSet::FromString(file.substr(3, 5000)),
                        ByteSet(), ByteSet::FromString(file.substr(5003))},
                       dataBytes));

    std::string damaged = file;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x10);
    std::string otherData = data;
    otherData[otherData.size() / 3] = 'x';
    const struct {
        const char* what;
        AlbumPieces album;
        std::string data;
    } cases[] = {
        {"a damaged stream", whole(damaged), data},
        {"a stream cut short", whole(file.substr(0, file.size() - 10)), data},
        {"the header alone", whole(file.substr(0, 8)), data},
        {"nothing", {}, data},
        {"other data", whole(file), otherData},
        {"more data than the stream holds", whole(file), data + "tail"},
        {"less data than the stream holds", whole(file), data.substr(0, data.size() - 1)},
        {"a wrong magic", whole("\x0E" + file.substr(1)), data},
        {"a stored length too small for the data",
         whole(Header(static_cast<std::uint32_t>(data.size() / 2 - 1)) + file.substr(8)), data},
        {"no data", whole(file), ""},
    };
    for (const auto& c : cases) EXPECT_FALSE(AlbumReadsBack(c.album, ByteSet::FromString(c.data))) << c.what;
}

TEST(AlbumDataBuilder, JoinsTheFilesEachFollowedByTheSeparator) {
    TempFolder folder;
    // One file large enough to lie in memory of its own, small ones, an empty one and a missing one.
    const std::string large = Pattern(5'000'000, 7, 255);
    const std::string a = folder.write("a.jpg", std::string("first picture"));
    const std::string b = folder.write("b.jpg", large);
    const std::string empty = folder.write("empty.jpg", std::string());
    AlbumDataBuilder builder;
    for (const std::string& path : {a, folder.file("missing.jpg"), b, empty, folder.path(), a})
        builder.AddFile(path);
    const std::string expected =
        "first picture" + kSep + kSep + large + kSep + kSep + kSep + "first picture" + kSep;
    EXPECT_EQ(Text(std::move(builder).Take()), expected);
}

TEST(AlbumDataBuilder, NoFilesGiveNoData) {
    EXPECT_TRUE(AlbumDataBuilder().Take().empty());
}

}  // namespace

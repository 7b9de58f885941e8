// The album codec: the writer's albums are standard zlib streams; the reader's rules for every kind of bad
// file.
#include <gtest/gtest.h>
#include <zlib.h>

#include "album/album_codec.h"
#include "album_fixtures.h"

using namespace album_fixtures;
using platform::ByteSet;

namespace {

// Album data: pictures of different kinds, each followed by the separator.
std::string MixedAlbumData(std::size_t pictureSize) {
    std::string data;
    // Five pictures with different signatures and compressibility; with pictureSize 1, the
    // PNG-like one has no pattern bytes, since 1 / 3 is 0.
    data += "\xFF\xD8\xFF" + Pattern(pictureSize, 1, 255) + kSep;  // noise-like, as in a JPEG
    data += "BM" + Pattern(pictureSize, 2, 3) + kSep;              // smooth, as in a bitmap
    // A lone separator is an empty picture.
    data += kSep;                                                  // an unreadable file
    data += "\x89PNG" + Pattern(pictureSize / 3, 3, 255) + kSep;
    data += "BM" + Pattern(pictureSize * 2, 4, 0) + kSep;
    return data;
}

std::string Uncompressed(const ByteSet& album) {
    EXPECT_GE(album.size(), 8u);
    // The stored length comes from bytes 4 to 7, little-endian, and zlib inflates into a buffer of
    // exactly that size, so a stored length smaller than the data makes uncompress fail and the
    // test with it.
    const std::uint32_t length = static_cast<std::uint32_t>(album.data()[4]) | album.data()[5] << 8 |
                                 album.data()[6] << 16 | static_cast<std::uint32_t>(album.data()[7]) << 24;
    std::string out(length, '\0');
    uLongf size = length;
    const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &size, album.data() + 8,
                                  static_cast<uLong>(album.size() - 8));
    EXPECT_EQ(result, Z_OK);
    out.resize(size);
    return out;
}

TEST(CompressData, NoDataGivesTheHeaderAlone) {
    // The header alone stores length zero, which the reader refuses, so the round trip of no data
    // gives no data.
    const ByteSet album = CompressData(ByteSet());
    EXPECT_EQ(Text(album), std::string("\x0D\x0F\x3E\x03\0\0\0\0", 8));
    EXPECT_TRUE(DecompressData(album).empty());
}

TEST(CompressData, WritesMagicLengthAndOneStandardZlibStream) {
    // Sizes from 1 byte to 3,000,000 bytes per picture; since zlib's one-call inflater must
    // succeed, the writer's output is a single complete zlib stream with its checksum, and its
    // stored length covers the data.
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{5000}, std::size_t{300000}, std::size_t{3000000}}) {
        const std::string data = MixedAlbumData(size);
        const ByteSet album = CompressData(ByteSet::FromString(data));
        ASSERT_GT(album.size(), 8u);
        EXPECT_EQ(Text(album).substr(0, 4), "\x0D\x0F\x3E\x03");
        // Read back by zlib's plain one-call inflater, and by the album reader.
        EXPECT_EQ(Uncompressed(album), data) << size;
        EXPECT_EQ(Text(DecompressData(album)), data) << size;
    }
}

TEST(CompressData, CompressesCompressibleDataAsWellAsTheDefaultLevel) {
    const std::string data = MixedAlbumData(3000000);
    // The 8 header bytes are left out, and the writer may be at most 0.1% larger than zlib at
    // level 6 on the same data.
    const std::size_t ours = CompressData(ByteSet::FromString(data)).size() - 8;
    const std::size_t reference = ZlibStream(data, 6).size();
    EXPECT_LE(static_cast<double>(ours), static_cast<double>(reference) * 1.001);
}

TEST(CompressData, TheStreamStaysWithinItsStatedBound) {
    // 5,000,000 noise-like bytes hardly compress, so the stream may exceed the data by at most
    // 5,000 + 1,024 bytes.
    const std::string data = Pattern(5000000, 9, 255);
    const std::size_t stream = CompressData(ByteSet::FromString(data)).size() - 8;
    EXPECT_LE(stream, data.size() + data.size() / 1000 + 1024);
}

TEST(DecompressData, ReadsAnyZlibStreamWhateverItsLevel) {
    const std::string data = "AB" + kSep + "C" + kSep;
    // Level 0 writes stored blocks and 9 the strongest compression; the reader accepts each.
    for (int level : {0, 1, 6, 9}) {
        const ByteSet album =
            ByteSet::FromString(Header(static_cast<std::uint32_t>(data.size())) + ZlibStream(data, level));
        EXPECT_EQ(Text(DecompressData(album)), data) << level;
    }
}

struct BadAlbum {
    const char* what;
    std::string bytes;
};

// Each row is a file that must decode to an empty result, never to partial data.
class DecompressBadAlbum : public ::testing::TestWithParam<BadAlbum> {};

TEST_P(DecompressBadAlbum, GivesNothing) {
    EXPECT_TRUE(DecompressData(ByteSet::FromString(GetParam().bytes)).empty()) << GetParam().what;
}

std::string FlipLastBit(std::string bytes) {
    // Flipping the lowest bit of the final byte changes the last byte of the stream's Adler-32
    // checksum while leaving the compressed blocks intact.
    bytes.back() = static_cast<char>(bytes.back() ^ 1);
    return bytes;
}

// 11 + 9 + 11 + 9 = 40 bytes of data, whose stored length the rows below mostly state correctly,
// so each row fails for its one named reason.
const std::string kData = "picture one" + kSep + "picture two" + kSep;
const std::string kStream = ZlibStream(kData);

// Refused: fewer than 8 bytes, a stored length of zero even ahead of a valid stream, a stored
// length of 2^30 or more, a checksum missing or changed, and raw deflate with the zlib header's
// two bytes stripped.
INSTANTIATE_TEST_SUITE_P(
    Table, DecompressBadAlbum,
    ::testing::Values(
        BadAlbum{"empty", ""}, BadAlbum{"seven bytes", Header(5).substr(0, 7)},
        BadAlbum{"header alone", Header(0)}, BadAlbum{"length zero with a stream", Header(0) + kStream},
        BadAlbum{"wrong magic", Header(static_cast<std::uint32_t>(kData.size()), 0x033E0F0E) + kStream},
        BadAlbum{"picture data without header", kData}, BadAlbum{"length 2^30", Header(1u << 30) + kStream},
        BadAlbum{"length 2^32-1", Header(0xFFFFFFFFu) + kStream},
        BadAlbum{"truncated stream",
                 Header(static_cast<std::uint32_t>(kData.size())) + kStream.substr(0, kStream.size() - 5)},
        BadAlbum{"stream without its checksum",
                 Header(static_cast<std::uint32_t>(kData.size())) + kStream.substr(0, kStream.size() - 4)},
        BadAlbum{"damaged checksum", Header(static_cast<std::uint32_t>(kData.size())) + FlipLastBit(kStream)},
        BadAlbum{"no stream", Header(static_cast<std::uint32_t>(kData.size()))},
        BadAlbum{"not a zlib stream", Header(static_cast<std::uint32_t>(kData.size())) + kData},
        BadAlbum{"raw deflate without zlib header",
                 Header(static_cast<std::uint32_t>(kData.size())) + kStream.substr(2)}));

TEST(DecompressData, TheRealLengthMayBeUpToTwiceTheStoredOne) {
    const std::string data = Pattern(1000, 5, 255);
    // 1000 bytes of data: stored 500 allows exactly 1000 and reads; stored 499 allows only 998 and
    // is refused.
    EXPECT_EQ(Text(DecompressData(Album(data, 500))), data);  // exactly twice
    EXPECT_EQ(Text(DecompressData(Album(data, 700))), data);
    EXPECT_EQ(Text(DecompressData(Album(data, 4000))), data);  // shorter than stored is fine too
    EXPECT_TRUE(DecompressData(Album(data, 499)).empty());     // more than twice
    EXPECT_TRUE(DecompressData(Album(data, 1)).empty());
}

TEST(DecompressData, TheLargestAcceptedLengthStillReads) {
    const std::string data = "x" + kSep;
    // 2^30 − 1 is the largest stored length accepted, although the data is only 10 bytes.
    EXPECT_EQ(Text(DecompressData(Album(data, (1u << 30) - 1))), data);
}

TEST(DecompressData, BytesAfterTheStreamChangeNothing) {
    const std::string data = "AB" + kSep + "C" + kSep;
    // Trailing garbage and a second header after the stream's end are ignored.
    const ByteSet album = ByteSet::FromString(Text(Album(data)) + "trailing garbage" + Header(77));
    EXPECT_EQ(Text(DecompressData(album)), data);
}

TEST(DecompressData, ALargeClaimFromASmallFileCostsLittleMemory) {
    // 20 bytes claiming 2^30 - 1 bytes: the stream cannot produce more than about a thousand times its size,
    // so the decoder never reserves gigabytes for it (the sanitizer build would fail on such an allocation).
    const std::string stream = ZlibStream(std::string(3, 'z'));
    // The stream is padded with zeros to exactly 20 bytes; the padding lies after the stream's
    // end, so it is ignored.
    const std::string file = Header((1u << 30) - 1) + stream + std::string(20 - 8 - stream.size(), '\0');
    ASSERT_EQ(file.size(), 20u);
    EXPECT_EQ(Text(DecompressData(ByteSet::FromString(file))), "zzz");
    // A stream that really inflates far: 16 MiB of zeros from about 16 KiB, stored length 2^30 - 1.
    const std::string zeros(16u << 20, '\0');
    const ByteSet big = ByteSet::FromString(Header((1u << 30) - 1) + ZlibStream(zeros, 9));
    const ByteSet back = DecompressData(big);
    // All 16 MiB come back, so a generous claim does not cap output below the real size.
    EXPECT_EQ(back.size(), zeros.size());
}

TEST(DecompressData, AStreamLongerThanItsClaimIsStoppedAtTwiceTheClaim) {
    // 64 MiB of zeros stored as 1 MiB: refused without inflating the rest.
    const std::string zeros(64u << 20, '\0');
    // 64 MiB is more than twice the 1 MiB claim, so the file is refused.
    EXPECT_TRUE(DecompressData(Album(zeros, 1u << 20)).empty());
}

}  // namespace

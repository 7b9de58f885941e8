// Thousands of damaged albums (cut short, bits flipped, lengths forged, bytes appended) against the decoder:
// it must agree with zlib's own one-call inflater under the album rules, and never crash or overreach (the
// sanitizer build runs this too).
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "album/album_codec.h"
#include "album/album_split.h"
#include "album_fixtures.h"

using namespace album_fixtures;
using platform::ByteSet;

namespace {

// What the album rules make of the bytes, by zlib's uncompress2 into a buffer of twice the stored length.
std::optional<std::string> Reference(const std::string& file) {
    if (file.size() < 8) return std::nullopt;
    if (file.compare(0, 4, "\x0D\x0F\x3E\x03") != 0) return std::nullopt;
    const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(file[i])); };
    const std::uint32_t n = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
    if (n == 0 || n >= (1u << 30)) return std::nullopt;
    // The fixtures' streams are a few KiB: nothing they hold can inflate beyond 8 MiB.
    uLongf capacity = static_cast<uLongf>(std::min<std::uint64_t>(2ull * n, 8u << 20));
    std::string out(capacity, '\0');
    uLong sourceLength = static_cast<uLong>(file.size() - 8);
    const int result = uncompress2(reinterpret_cast<Bytef*>(out.data()), &capacity,
                                   reinterpret_cast<const Bytef*>(file.data() + 8), &sourceLength);
    if (result != Z_OK) return std::nullopt;
    out.resize(capacity);
    return out;
}

std::vector<std::string> BaseAlbums() {
    std::vector<std::string> albums;
    const std::string small = "AB" + kSep + "C" + kSep;
    albums.push_back(std::string(CompressData(ByteSet::FromString(small)).chars()));
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        std::string data;
        for (std::uint32_t i = 0; i < seed; ++i)
            data += Pattern(500 + 700 * i, seed * 10 + i, i % 2 ? 255 : 3) + kSep;
        albums.push_back(std::string(CompressData(ByteSet::FromString(data)).chars()));
        albums.push_back(Header(static_cast<std::uint32_t>(data.size())) +
                         ZlibStream(data, static_cast<int>(seed % 10)));
    }
    return albums;
}

std::string Mutate(std::string album, std::mt19937& random) {
    auto pick = [&](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound)(random);
    };
    auto setLength = [&](std::uint32_t n) {
        if (album.size() < 8) return;
        for (int i = 0; i < 4; ++i) album[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    };
    switch (pick(5)) {
        case 0:  // cut short
            album.resize(pick(album.size()));
            break;
        case 1: {  // a few bits flipped anywhere, the header included
            const std::size_t flips = 1 + pick(3);
            for (std::size_t i = 0; i < flips; ++i)
                album[pick(album.size() - 1)] ^= static_cast<char>(1 << pick(7));
            break;
        }
        case 2: {  // a forged length
            const std::uint32_t real = static_cast<std::uint32_t>(Reference(album).value_or("").size());
            const std::uint32_t choices[] = {0u,
                                             1u,
                                             real / 2,
                                             real / 2 - 1,
                                             real / 2 + 1,
                                             real * 3,
                                             (1u << 30) - 1,
                                             1u << 30,
                                             0xFFFFFFFFu,
                                             static_cast<std::uint32_t>(random())};
            setLength(choices[pick(std::size(choices) - 1)]);
            break;
        }
        case 3: {  // bytes appended after the stream
            const std::size_t extra = pick(64);
            for (std::size_t i = 0; i < extra; ++i) album += static_cast<char>(random());
            break;
        }
        case 4:  // stream bytes flipped and the file cut
            album[8 + pick(album.size() - 9)] ^= static_cast<char>(0xFF);
            album.resize(8 + pick(album.size() - 8));
            break;
        default: {  // a forged length on a damaged stream
            album[8 + pick(album.size() - 9)] ^= static_cast<char>(1 << pick(7));
            setLength(static_cast<std::uint32_t>(random()) >> pick(31));
            break;
        }
    }
    return album;
}

TEST(AlbumFuzz, DamagedAlbumsDecodeAsZlibSaysOrNotAtAll) {
    std::mt19937 random(20240601);
    const std::vector<std::string> bases = BaseAlbums();
    int decoded = 0, refused = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string& base = bases[static_cast<std::size_t>(round) % bases.size()];
        const std::string file = Mutate(base, random);
        const ByteSet data = DecompressData(ByteSet::FromString(file));
        const std::optional<std::string> expected = Reference(file);
        ASSERT_EQ(std::string(data.chars()), expected.value_or("")) << "round " << round;
        // Splitting whatever came out gives pieces that, joined with the separator, are the data again.
        const auto pieces = SplitBytes(data, ByteSet::FromString(kSep));
        std::string joined;
        for (const auto& piece : pieces) joined += std::string(piece.chars()) + kSep;
        const std::string text(data.chars());
        EXPECT_TRUE(joined == text || joined == text + kSep) << "round " << round;
        (data.empty() ? refused : decoded)++;
    }
    // Both outcomes are exercised, not just one of them.
    EXPECT_GT(decoded, 300);
    EXPECT_GT(refused, 300);
}

}  // namespace

// The fuzzing target: any bytes, read as the player reads an album file (inflated, split at the separators,
// the first pictures decoded as the canvas shows them) and as the canvas reads a picture file. A crash, a
// sanitizer report, a leak or an input that takes too long is a fault.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "album/album_codec.h"
#include "album/album_split.h"
#include "platform/qt/picture_decoder.h"

namespace {

// The player's canvas at window size.
const QSize kCanvas(655, 470);
// Pictures of one album decoded per input: enough to reach every picture kind, few enough to stay fast.
constexpr std::size_t kPicturesDecoded = 4;

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

void ReadAsAlbum(const platform::ByteSet& file) {
    const platform::ByteSet data = DecompressData(file);
    const platform::ByteSet separator = platform::ByteSet::FromString(kAlbumSeparator);
    const PictureList pictures = SplitBytes(data, separator);
    // The pictures, each followed by the separator, give the data back (the last separator may be missing).
    std::size_t at = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const platform::ByteSet picture = pictures[i];
        Require(at + picture.size() <= data.size());
        Require(picture.empty() || std::memcmp(picture.data(), data.data() + at, picture.size()) == 0);
        at += picture.size();
        if (at < data.size()) {
            Require(std::memcmp(data.data() + at, separator.data(), separator.size()) == 0);
            at += separator.size();
        }
    }
    Require(at == data.size());
    for (std::size_t i = 0; i < pictures.size() && i < kPicturesDecoded; ++i) {
        platform::detail::DecodeFittedPicture(pictures[i], kCanvas);
    }
}

void ReadAsPicture(const platform::ByteSet& file) {
    const platform::detail::FittedPicture fitted = platform::detail::DecodeFittedPicture(file, kCanvas);
    Require(fitted.image.isNull() ||
            (fitted.image.width() <= kCanvas.width() && fitted.image.height() <= kCanvas.height()));
    platform::detail::DecodePicture(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const platform::ByteSet file(std::vector<std::uint8_t>(bytes, bytes + size));
    ReadAsAlbum(file);
    ReadAsPicture(file);
    return 0;
}

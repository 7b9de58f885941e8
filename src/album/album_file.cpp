#include "album/album_file.h"

#include <new>

#include "album/album_codec.h"
#include "album/album_split.h"
#include "platform/files.h"

PictureList ReadAlbumFile(const platform::Text& path) {
    try {
        // The file's bytes are released as soon as they are inflated; the pictures are places in the data.
        const platform::ByteSet data = DecompressData(platform::ReadFileBytes(path));
        return SplitBytes(data, platform::ByteSet::FromString(kAlbumSeparator));
    } catch (const std::bad_alloc&) {
        // Too little memory reads as no album.
        return PictureList();
    }
}

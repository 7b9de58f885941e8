#include "album/album_file.h"

#include "album/album_codec.h"
#include "platform/files.h"

PictureList ReadAlbumFile(const platform::Text& path) {
    const platform::ByteSet data = DecompressData(platform::ReadFileBytes(path));
    return SplitBytes(data, platform::ByteSet::FromString(kAlbumSeparator));
}

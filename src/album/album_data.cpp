/*
 * Gathers picture files into one buffer, each followed by the separator; Take hands the whole
 * buffer out once.
 */
#include "album/album_data.h"

#include "album/album_split.h"
#include "platform/files.h"

void AlbumDataBuilder::AddFile(const platform::Text& path) {
    platform::AppendFileBytes(path, data_);
    data_.Append(kAlbumSeparator.data(), kAlbumSeparator.size());
}

platform::ByteSet AlbumDataBuilder::Take() && {
    data_.ShrinkToFit();
    return std::move(data_).ToByteSet();
}

#include "album/album_file.h"

#include <new>

#include "album/album_codec.h"
#include "app/program_state.h"
#include "platform/files.h"

void ReadAlbumFile(const platform::Text& path) {
    // The old pictures go first: nothing reads them while the new album loads, and the memory of the two
    // albums is never needed at once.
    State().pictures = PictureList();
    try {
        // The file's bytes are released as soon as they are inflated; the pictures are places in the data.
        const platform::ByteSet data = DecompressData(platform::ReadFileBytes(path));
        State().pictures = SplitBytes(data, platform::ByteSet::FromString(kAlbumSeparator));
    } catch (const std::bad_alloc&) {
        // Too little memory reads as no album.
        State().pictures = PictureList();
    }
}

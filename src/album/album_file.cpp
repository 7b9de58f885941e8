#include "album/album_file.h"

#include "album/album_codec.h"
#include "app/program_state.h"
#include "platform/files.h"

void ReadAlbumFile(const platform::Text& path) {
    // The old pictures go first: nothing reads them while the new album loads, and the memory of the two
    // albums is never needed at once.
    State().pictures = PictureList();
    platform::ByteSet data = DecompressData(platform::ReadFileBytes(path));
    State().pictures = SplitBytes(data, platform::ByteSet::FromString(kAlbumSeparator));
}

#include "album/album_file.h"

#include "app/program_state.h"

void ReadAlbumFile(const platform::Text&) { State().pictures.clear(); }

#pragma once
// An MP3 file decoded while it plays, a given number of times or endlessly, without a gap between passes:
// the decoder drops the encoder's delay and padding that the LAME/Xing header records.
#include <memory>
#include <string>

#include "platform/sound/stream_channel.h"

namespace platform::detail {

// nullptr when the file cannot be opened or holds no MPEG audio. `count` < 0 plays endlessly.
std::unique_ptr<PcmSource> OpenMp3Source(const std::string& path, int count);

}  // namespace platform::detail

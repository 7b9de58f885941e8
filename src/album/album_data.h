#pragma once
// Building the album data: every picture file's bytes followed by the Album separator, in the order given.
#include "platform/byte_buffer.h"
#include "platform/bytes.h"
#include "platform/text.h"

class AlbumDataBuilder {
  public:
    // Appends the file's bytes and the separator; a file that cannot be read adds the separator alone. The
    // bytes are read straight into the data, which grows once per file by the file's size. Throws
    // std::bad_alloc when the memory for the data cannot be had.
    void AddFile(const platform::Text& path);
    // The album data built so far; the builder is empty afterwards.
    platform::ByteSet Take() &&;

  private:
    platform::ByteBuffer data_;
};

#pragma once
// A byte buffer: bytes being filled (a file being read, data being inflated or deflated, the album data being
// collected). It grows without clearing what is about to be overwritten, and becomes a byte set without a
// copy. Large buffers lie in memory of their own, laid out for the processor's large pages so that filling
// them costs few page faults; they grow and shrink by remapping their pages, never by copying them.
#include <cstddef>
#include <cstdint>
#include <thread>

#include "platform/bytes.h"

namespace platform {

class ByteBuffer {
  public:
    ByteBuffer() = default;
    // `size` bytes of unspecified content. Throws std::bad_alloc when the memory cannot be had.
    explicit ByteBuffer(std::size_t size) { ResizeExactly(size); }
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer() { Release(); }

    std::uint8_t* data() { return bytes_; }
    const std::uint8_t* data() const { return bytes_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }

    // Room for at least `capacity` bytes in all; the bytes held are kept. Throws std::bad_alloc when the
    // memory cannot be had (the buffer is then as it was).
    void Reserve(std::size_t capacity);
    // Makes the size `size`; bytes beyond the old size are unspecified until written. When the room must
    // grow it grows by at least half, so that appending is cheap.
    void Resize(std::size_t size);
    // The same, growing the room only to what `size` needs: for a buffer whose final size is known.
    void ResizeExactly(std::size_t size);
    void Append(const void* bytes, std::size_t count);
    // Gives the room beyond the size back.
    void ShrinkToFit();

    // The bytes as a byte set, without copying; the buffer is empty afterwards.
    ByteSet ToByteSet() &&;

  private:
    void Release() noexcept;

    std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool mapped_ = false;  // memory of its own (else from the heap)
};

// A thread that faults in the pages of a large buffer, from the front, while the caller fills the buffer from
// the front: the caller then seldom stops for a page fault. The thread stops, and is waited for, when this
// goes out of scope; the buffer must outlive it and keep its size meanwhile.
class PrefaultThread {
  public:
    explicit PrefaultThread(ByteBuffer& buffer);

  private:
    std::jthread thread_;
};

}  // namespace platform

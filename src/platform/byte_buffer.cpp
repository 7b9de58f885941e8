#include "platform/byte_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

namespace platform {
namespace {

constexpr std::size_t kPage = 4096;
// The processor's large page: a block aligned to it and asked for large pages faults 2 MiB at a time, not
// 4 KiB, which makes filling a fresh buffer much faster.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Blocks from this size on get memory of their own (a smaller block would waste most of its large page).
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;
// Buffers from this size on are worth a thread that faults their pages in ahead of the writer.
constexpr std::size_t kPrefaultThreadFrom = std::size_t{16} << 20;

// Under AddressSanitizer every block comes from the heap, so that the sanitizer sees each byte beyond the
// end.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif
#else
constexpr bool kMapLargeBlocks = true;
#endif

std::size_t RoundUp(std::size_t value, std::size_t unit) {
    return (value + unit - 1) / unit * unit;
}

// `length` bytes (a multiple of the large page) at an address aligned to the large page; nullptr when the
// memory cannot be had.
std::uint8_t* MapAligned(std::size_t length) {
    if (length > SIZE_MAX - kLargePage) return nullptr;
    void* raw =
        ::mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = RoundUp(address, kLargePage);
    const std::size_t head = start - address;
    if (head > 0) ::munmap(raw, head);
    if (kLargePage - head > 0) ::munmap(reinterpret_cast<void*>(start + length), kLargePage - head);
    auto* block = reinterpret_cast<std::uint8_t*>(start);
    ::madvise(block, length, MADV_HUGEPAGE);
    return block;
}

struct ReleaseBlock {
    std::size_t length;
    bool mapped;
    void operator()(const std::uint8_t* bytes) const noexcept {
        if (mapped) {
            ::munmap(const_cast<std::uint8_t*>(bytes), length);
        } else {
            std::free(const_cast<std::uint8_t*>(bytes));
        }
    }
};

}  // namespace

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

void ByteBuffer::Release() noexcept {
    if (bytes_) ReleaseBlock{capacity_, mapped_}(bytes_);
    bytes_ = nullptr;
    size_ = capacity_ = 0;
    mapped_ = false;
}

void ByteBuffer::Reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    if (!mapped_ && (!kMapLargeBlocks || capacity < kMappedFrom)) {
        void* grown = std::realloc(bytes_, capacity);
        if (!grown) throw std::bad_alloc();
        bytes_ = static_cast<std::uint8_t*>(grown);
        capacity_ = capacity;
        return;
    }
    const std::size_t length = RoundUp(capacity, kLargePage);
    std::uint8_t* block = MapAligned(length);
    if (!block) throw std::bad_alloc();
    if (mapped_) {
        // The old pages move into the head of the new block as they are (large pages stay large); only when
        // that fails are the bytes copied.
        if (::mremap(bytes_, capacity_, capacity_, MREMAP_MAYMOVE | MREMAP_FIXED, block) == MAP_FAILED) {
            std::memcpy(block, bytes_, size_);
            ::munmap(bytes_, capacity_);
        }
    } else {
        if (size_ > 0) std::memcpy(block, bytes_, size_);
        std::free(bytes_);
    }
    bytes_ = block;
    capacity_ = length;
    mapped_ = true;
}

void ByteBuffer::Resize(std::size_t size) {
    if (size > capacity_) Reserve(std::max(size, capacity_ + capacity_ / 2));
    size_ = size;
}

void ByteBuffer::ResizeExactly(std::size_t size) {
    Reserve(size);
    size_ = size;
}

void ByteBuffer::Append(const void* bytes, std::size_t count) {
    const std::size_t at = size_;
    Resize(size_ + count);
    if (count > 0) std::memcpy(bytes_ + at, bytes, count);
}

void ByteBuffer::ShrinkToFit() {
    if (size_ == 0) {
        Release();
        return;
    }
    if (mapped_) {
        const std::size_t length = RoundUp(size_, kPage);
        if (length < capacity_) {
            ::munmap(bytes_ + length, capacity_ - length);
            capacity_ = length;
        }
    } else if (size_ < capacity_) {
        if (void* shrunk = std::realloc(bytes_, size_)) {
            bytes_ = static_cast<std::uint8_t*>(shrunk);
            capacity_ = size_;
        }
    }
}

ByteSet ByteBuffer::ToByteSet() && {
    const std::size_t size = size_;
    if (size == 0) {
        Release();
        return {};
    }
    const ReleaseBlock release{capacity_, mapped_};
    std::uint8_t* bytes = std::exchange(bytes_, nullptr);
    size_ = capacity_ = 0;
    mapped_ = false;
    // Should the shared owner fail to be made, it releases the bytes itself before throwing.
    std::shared_ptr<const std::uint8_t> owner(bytes, release);
    return ByteSet(std::move(owner), size);
}

PrefaultThread::PrefaultThread(ByteBuffer& buffer) {
    if (buffer.size() < kPrefaultThreadFrom) return;
    const auto address = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t begin = RoundUp(address, kPage);
    const std::uintptr_t end = (address + buffer.size()) / kPage * kPage;
    try {
        thread_ = std::jthread([begin, end](std::stop_token stop) {
            for (std::uintptr_t at = begin; at < end && !stop.stop_requested(); at += kLargePage) {
                // Where the kernel cannot do this, the pages simply come in as they are written.
                if (::madvise(reinterpret_cast<void*>(at), std::min(kLargePage, end - at),
                              MADV_POPULATE_WRITE) != 0) {
                    return;
                }
            }
        });
    } catch (const std::system_error&) {
        // No thread: the pages come in as they are written.
    }
}

}  // namespace platform

#pragma once
// A byte set: a counted run of bytes (one picture file's contents, or a whole album).
// Copies share the bytes; a byte set cut out of a larger one shares that one's buffer, so the pictures of an
// album are views into the one inflated buffer instead of copies.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

class ByteSet {
  public:
    ByteSet() = default;
    explicit ByteSet(std::vector<std::uint8_t> bytes) {
        auto owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        size_ = owner->size();
        buffer_ = std::shared_ptr<const std::uint8_t>(owner, owner->data());
    }
    // `size` bytes at `bytes`, kept alive by whatever owns them.
    ByteSet(std::shared_ptr<const std::uint8_t> bytes, std::size_t size)
        : buffer_(std::move(bytes)), size_(buffer_ ? size : 0) {}
    static ByteSet FromString(std::string_view text) {
        return ByteSet(std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // A view of `size` bytes from `offset` of this byte set, sharing its buffer.
    ByteSet Slice(std::size_t offset, std::size_t size) const {
        ByteSet part;
        if (size == 0 || offset >= size_) return part;
        part.buffer_ = buffer_;
        part.offset_ = offset_ + offset;
        part.size_ = std::min(size, size_ - offset);
        return part;
    }

    const std::uint8_t* data() const { return buffer_ ? buffer_.get() + offset_ : nullptr; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<const std::uint8_t> bytes() const { return {data(), size_}; }
    std::string_view chars() const { return {reinterpret_cast<const char*>(data()), size_}; }

    friend bool operator==(const ByteSet& a, const ByteSet& b) {
        const auto x = a.bytes(), y = b.bytes();
        return std::equal(x.begin(), x.end(), y.begin(), y.end());
    }

  private:
    // The first byte of the whole buffer; its owner lives as long as any byte set that shares it.
    std::shared_ptr<const std::uint8_t> buffer_;
    std::size_t offset_ = 0;
    std::size_t size_ = 0;
};

}  // namespace platform

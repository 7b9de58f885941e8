#pragma once
// The Picture list: the pictures of one album, in album order, numbered from 1. An element may be empty.
// The list holds the album's one buffer of data and, per picture, where it ends (four bytes a picture): an
// album of a hundred million empty pictures costs less than half its own data, not gigabytes of byte sets.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/byte_buffer.h"
#include "platform/bytes.h"

class PictureList {
  public:
    PictureList() = default;
    // A list of pictures given one by one; their bytes are copied into one buffer.
    PictureList(std::initializer_list<platform::ByteSet> pictures)
        : PictureList(pictures.begin(), pictures.end()) {}
    PictureList(const std::vector<platform::ByteSet>& pictures)
        : PictureList(pictures.begin(), pictures.end()) {}
    // The pictures of `data`: `ends` holds one 32-bit number in the machine's byte order per picture, where
    // the picture ends; each picture after the first begins `gap` bytes after the end of the one before it
    // (the first at 0). The ends must rise and lie within the data.
    PictureList(platform::ByteSet data, platform::ByteSet ends, std::uint32_t gap)
        : data_(std::move(data)), ends_(std::move(ends)), gap_(gap) {}

    std::size_t size() const { return ends_.size() / sizeof(std::uint32_t); }
    bool empty() const { return ends_.empty(); }
    // The picture at a 0-based index below size(); it shares the list's buffer.
    platform::ByteSet operator[](std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : std::size_t{End(index - 1)} + gap_;
        return data_.Slice(begin, End(index) - begin);
    }
    void clear() { *this = PictureList(); }
    void shrink_to_fit() {}

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = platform::ByteSet;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = platform::ByteSet;

        const_iterator() = default;
        const_iterator(const PictureList* list, std::size_t index) : list_(list), index_(index) {}
        platform::ByteSet operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index_ == b.index_;
        }

      private:
        const PictureList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

  private:
    template <class Iterator>
    PictureList(Iterator first, Iterator last);

    std::uint32_t End(std::size_t index) const {
        std::uint32_t end = 0;
        std::memcpy(&end, ends_.data() + index * sizeof end, sizeof end);
        return end;
    }

    platform::ByteSet data_;
    platform::ByteSet ends_;
    std::uint32_t gap_ = 0;
};

template <class Iterator>
PictureList::PictureList(Iterator first, Iterator last) {
    std::size_t total = 0;
    for (Iterator it = first; it != last; ++it) total += it->size();
    if (total > UINT32_MAX) throw std::length_error("a picture list holds less than 4 GiB");
    platform::ByteBuffer bytes;
    bytes.ResizeExactly(total);
    platform::ByteBuffer ends;
    ends.ResizeExactly(static_cast<std::size_t>(std::distance(first, last)) * sizeof(std::uint32_t));
    std::size_t at = 0;
    std::size_t index = 0;
    for (Iterator it = first; it != last; ++it, ++index) {
        if (!it->empty()) std::memcpy(bytes.data() + at, it->data(), it->size());
        at += it->size();
        const auto end = static_cast<std::uint32_t>(at);
        std::memcpy(ends.data() + index * sizeof end, &end, sizeof end);
    }
    data_ = std::move(bytes).ToByteSet();
    ends_ = std::move(ends).ToByteSet();
}

// The element at a 1-based position; the empty byte set outside the list.
inline platform::ByteSet PictureAt(const PictureList& pictures, int position) {
    if (position < 1 || static_cast<std::size_t>(position) > pictures.size()) return {};
    return pictures[static_cast<std::size_t>(position) - 1];
}

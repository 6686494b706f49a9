#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <type_traits>

namespace quarnix {

// A list with its capacity fixed at compile time, for everything a board bounds (36 points, 24 mills,
// 39 pieces, the combo rows). The opponents build thousands of these per move, so nothing here may
// touch the heap, and a copy moves only the used part.
template <typename T, std::size_t Capacity> class FixedList {
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(Capacity > 0);

  public:
    // User-provided so that even a value-initialised list does not clear its storage.
    FixedList() noexcept {}
    FixedList(const FixedList& other) noexcept : size_(other.size_) {
        std::copy_n(other.items_.begin(), size_, items_.begin());
    }
    FixedList& operator=(const FixedList& other) noexcept {
        size_ = other.size_;
        std::copy_n(other.items_.begin(), size_, items_.begin());
        return *this;
    }

    // Every capacity is chosen so that a real board cannot fill it; a list that runs full is a wrong
    // bound, caught in debug builds. A release build drops the value rather than write past the end.
    void push_back(const T& value) {
        assert(size_ < Capacity && "FixedList full: its bound is too small");
        if (size_ < Capacity) items_[size_++] = value;
    }
    void clear() { size_ = 0; }
    // Only shrinks: the entries past the new end are forgotten.
    void resize(int count) {
        assert(count >= 0 && static_cast<std::size_t>(count) <= size_);
        size_ = std::min(static_cast<std::size_t>(std::max(count, 0)), size_);
    }
    // Keeps the entries for which keep(entry) is true, in order.
    template <typename Keep> void keepIf(Keep keep) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size_; ++i)
            if (keep(items_[i])) items_[kept++] = items_[i];
        size_ = kept;
    }

    // Drops the first entry equal to `value`, if there is one, keeping the order of the rest.
    void removeFirst(const T& value) {
        T* at = std::find(begin(), end(), value);
        if (at == end()) return;
        std::copy(at + 1, end(), at);
        --size_;
    }

    int size() const { return static_cast<int>(size_); }
    bool empty() const { return size_ == 0; }
    static constexpr int capacity() { return static_cast<int>(Capacity); }

    T& operator[](std::size_t i) {
        assert(i < size_);
        return items_[i];
    }
    const T& operator[](std::size_t i) const {
        assert(i < size_);
        return items_[i];
    }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[size_ - 1]; }
    const T& back() const { return (*this)[size_ - 1]; }

    T* begin() { return items_.data(); }
    T* end() { return items_.data() + size_; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }

    bool contains(const T& value) const { return std::find(begin(), end(), value) != end(); }

  private:
    // Left uninitialised on purpose: only [0, size_) is ever read.
    std::array<T, Capacity> items_;
    std::size_t size_ = 0;
};

} // namespace quarnix

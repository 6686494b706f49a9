#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>

namespace quarnix::rating {

// A list with its capacity fixed by the board (36 points, 24 mills, 39 pieces). The analysis builds
// thousands of records per move, so nothing here may touch the heap; only the used part is copied.
template <typename T, std::size_t Capacity> class FixedList {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    // User-provided so that even a value-initialised list does not clear its storage.
    FixedList() noexcept {}
    FixedList(const FixedList& other) : size_(other.size_) {
        std::copy_n(other.items_.begin(), size_, items_.begin());
    }
    FixedList& operator=(const FixedList& other) {
        size_ = other.size_;
        std::copy_n(other.items_.begin(), size_, items_.begin());
        return *this;
    }

    // A full list drops the value: every bound is chosen so that this cannot happen on a real board.
    void push_back(const T& value) {
        if (size_ < Capacity) items_[size_++] = value;
    }
    void clear() { size_ = 0; }
    void resize(std::size_t count) { size_ = std::min(count, Capacity); }

    std::size_t size() const { return size_; }
    int count() const { return static_cast<int>(size_); }
    bool empty() const { return size_ == 0; }
    static constexpr std::size_t capacity() { return Capacity; }

    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T& front() { return items_[0]; }
    const T& front() const { return items_[0]; }
    T& back() { return items_[size_ - 1]; }
    const T& back() const { return items_[size_ - 1]; }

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

// Highest key first; equal keys keep the order they came in, so a seeded game replays exactly.
// Insertion sort: the lists are short and std::stable_sort would allocate a buffer.
template <typename T, std::size_t Capacity, typename Key>
void sortHighestFirst(FixedList<T, Capacity>& list, Key key) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        const T item = list[i];
        const auto itemKey = key(item);
        std::size_t j = i;
        while (j > 0 && key(list[j - 1]) < itemKey) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = item;
    }
}

} // namespace quarnix::rating

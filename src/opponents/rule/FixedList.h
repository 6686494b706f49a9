#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>

namespace quarnix::rule {

// A list with room for N entries on the stack, for the candidate lists of one rule. Every list is
// sized for the most a board can give (36 points, 24 mills, 240 combo rows), so it never runs full in
// play; a list that did would be a fault in the rule, and is reported as one.
template <typename T, std::size_t N> class FixedList {
  public:
    void push_back(const T& value) {
        if (size_ == N) throw std::length_error("candidate list full");
        items_[size_++] = value;
    }
    void clear() { size_ = 0; }
    int size() const { return static_cast<int>(size_); }
    bool empty() const { return size_ == 0; }
    T& operator[](int i) { return items_[static_cast<std::size_t>(i)]; }
    const T& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    T& back() { return items_[size_ - 1]; }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + size_; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }
    bool contains(const T& value) const { return std::find(begin(), end(), value) != end(); }
    // Keeps the entries for which keep(entry) is true, in order.
    template <typename Keep> void keepIf(Keep keep) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size_; ++i)
            if (keep(items_[i])) items_[kept++] = items_[i];
        size_ = kept;
    }

  private:
    std::array<T, N> items_{};
    std::size_t size_ = 0;
};

} // namespace quarnix::rule

#pragma once

#include "rules/Board.h"
#include "rules/FixedList.h"

#include <array>
#include <bit>
#include <cstdint>

namespace quarnix::rating {

// One mill row as one side (the owner) sees it.
struct Mill {
    int millNumber = -1;
    std::array<int, 3> millFields{};
    FixedList<int, 3> FieldsThisPlayerStones;
    FixedList<int, 3> NeedStonesFields;
    // Only for a closed line: the empty neighbours of its points, a point next to two of them twice.
    FixedList<int, 12> ToOpenFields;
    // Pieces that could complete the line with one move.
    FixedList<int, 4> FieldsWithStoneToCloseTheMill;

    bool onLine(int point) const {
        return millFields[0] == point || millFields[1] == point || millFields[2] == point;
    }
    bool closed() const { return FieldsThisPlayerStones.size() == 3; }
    // Two of the owner's pieces and an empty third point.
    bool open() const { return FieldsThisPlayerStones.size() == 2 && NeedStonesFields.size() == 1; }
    bool hasCloser() const { return !FieldsWithStoneToCloseTheMill.empty(); }
};

// The lines of one side that matter, by mill number, iterated in ascending mill number.
class MillMap {
  public:
    bool contains(int millNumber) const { return millNumber >= 0 && (present_ >> millNumber & 1u) != 0; }
    const Mill& operator[](int millNumber) const { return mills_[millNumber]; }
    Mill& operator[](int millNumber) { return mills_[millNumber]; }
    // The record of a row, reset, to be filled in place; it becomes part of the map only on enter().
    Mill& start(int millNumber, const MillRow& row) {
        Mill& mill = mills_[millNumber];
        mill.millNumber = millNumber;
        mill.millFields = row;
        mill.FieldsThisPlayerStones.clear();
        mill.NeedStonesFields.clear();
        mill.ToOpenFields.clear();
        mill.FieldsWithStoneToCloseTheMill.clear();
        return mill;
    }
    void enter(int millNumber) { present_ |= 1u << millNumber; }
    int size() const { return std::popcount(present_); }
    bool empty() const { return present_ == 0; }

    // Calls fn(mill) for every line, lowest mill number first.
    template <typename Fn> void forEach(Fn&& fn) const {
        for (std::uint32_t rest = present_; rest != 0; rest &= rest - 1) fn(mills_[std::countr_zero(rest)]);
    }

  private:
    std::array<Mill, MaxMills> mills_;
    std::uint32_t present_ = 0;
};

} // namespace quarnix::rating

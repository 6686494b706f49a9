#pragma once

#include "opponents/rule/ComboTables.h"
#include "opponents/rule/GeneratedCombos.h"

#include <array>
#include <cstdint>
#include <span>

// The centre points and danger combos as the rating opponent reads them: the rule opponent's tables,
// with the two tables of boards 0 and 1 read as one (first table's rows, then the second's). A combo
// row (p0, p1, p2, p3, s) names two mills that cross only in s; p0/p1 take one point from each mill,
// and so do p2/p3. Holding both points of one pair with the rest empty threatens to open two mills at
// once by taking s.

namespace quarnix::rating {

using ComboRow = rule::ComboRow;
using CenterRow = rule::CenterRow; // a centre point and the one across the board

template <std::size_t A, std::size_t B>
constexpr std::array<ComboRow, A + B> joined(const std::array<ComboRow, A>& first,
                                             const std::array<ComboRow, B>& second) {
    std::array<ComboRow, A + B> rows{};
    for (std::size_t i = 0; i < A; ++i) rows[i] = first[i];
    for (std::size_t i = 0; i < B; ++i) rows[A + i] = second[i];
    return rows;
}

inline constexpr auto Field0DangerComboPos = joined(rule::Field0DangerComboPos, rule::Field0DangerCombopos2);
inline constexpr auto Field1DangerComboPos =
    joined(rule::HexagonDangerComboPos, rule::HexagonDangerComboPos2);

// A combo row as point sets, so that the analysis can test a row against the pieces of a side at once.
struct ComboMasks {
    std::uint64_t first = 0;  // p0, p1
    std::uint64_t second = 0; // p2, p3
    std::uint64_t shared = 0; // s
    std::uint64_t all = 0;
};

template <std::size_t Rows>
constexpr std::array<ComboMasks, Rows> masksOf(const std::array<ComboRow, Rows>& rows) {
    std::array<ComboMasks, Rows> masks{};
    auto bit = [](int point) { return std::uint64_t{1} << point; };
    for (std::size_t i = 0; i < Rows; ++i) {
        const ComboRow& row = rows[i];
        masks[i].first = bit(row[0]) | bit(row[1]);
        masks[i].second = bit(row[2]) | bit(row[3]);
        masks[i].shared = bit(row[4]);
        masks[i].all = masks[i].first | masks[i].second | masks[i].shared;
    }
    return masks;
}

inline constexpr auto Field0ComboMasks = masksOf(Field0DangerComboPos);
inline constexpr auto Field1ComboMasks = masksOf(Field1DangerComboPos);
inline constexpr auto Field2ComboMasks = masksOf(rule::Field2DangerComboPos);
inline constexpr auto Field3ComboMasks = masksOf(rule::Field3DangerComboPos);
inline constexpr auto Field4ComboMasks = masksOf(rule::Field4DangerComboPos);
inline constexpr auto Field5ComboMasks = masksOf(rule::Field5DangerCombos);

struct BoardCombos {
    std::span<const CenterRow> Center;
    std::span<const ComboRow> DangerComboPos;
    std::span<const ComboMasks> comboMasks;
};

// The tables of a board; any number without tables of its own keeps the hexagon's.
constexpr BoardCombos combosForBoard(int board) {
    switch (board) {
    case 0:
        return {rule::Field0Center, Field0DangerComboPos, Field0ComboMasks};
    case 2:
        return {rule::Field2Center, rule::Field2DangerComboPos, Field2ComboMasks};
    case 3:
        return {rule::Field3Center, rule::Field3DangerComboPos, Field3ComboMasks};
    case 4:
        return {rule::Field4Center, rule::Field4DangerComboPos, Field4ComboMasks};
    case 5:
        return {rule::Field5Center, rule::Field5DangerCombos, Field5ComboMasks};
    default:
        return {rule::HexagonCenter, Field1DangerComboPos, Field1ComboMasks};
    }
}

} // namespace quarnix::rating

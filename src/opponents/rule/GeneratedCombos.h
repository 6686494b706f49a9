#pragma once

#include "opponents/rule/ComboTables.h"
#include "rules/BoardTables.h"

#include <stdexcept>

// Boards 2, 4 and 5 build their danger combos from their mill tables: every pair of mills i < j that
// share exactly one point e gives four rows [x, y, x', y', e], x from the other points of mill i (outer
// loop), y from those of mill j (inner loop), x' and y' the remaining point of each, all in mill-table
// order. Evaluated at compile time, so a row count that does not match the declared size fails the build.

namespace quarnix::rule {

template <std::size_t Rows, std::size_t Mills>
constexpr std::array<ComboRow, Rows> combosCrossingIn(const std::array<std::array<int, 3>, Mills>& mills) {
    std::array<ComboRow, Rows> rows{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < Mills; ++i) {
        for (std::size_t j = i + 1; j < Mills; ++j) {
            int shared = 0;
            int crossing = -1;
            for (int a : mills[i])
                for (int b : mills[j])
                    if (a == b) {
                        ++shared;
                        crossing = a;
                    }
            if (shared != 1) continue;
            std::array<int, 2> xs{};
            std::array<int, 2> ys{};
            int nx = 0;
            int ny = 0;
            for (int a : mills[i])
                if (a != crossing) xs[nx++] = a;
            for (int b : mills[j])
                if (b != crossing) ys[ny++] = b;
            for (int x = 0; x < 2; ++x)
                for (int y = 0; y < 2; ++y) {
                    if (count == Rows) throw std::length_error("more combo rows than declared");
                    rows[count++] = {xs[x], ys[y], xs[1 - x], ys[1 - y], crossing};
                }
        }
    }
    if (count != Rows) throw std::length_error("fewer combo rows than declared");
    return rows;
}

inline constexpr std::array<ComboRow, 180> Field2DangerComboPos =
    combosCrossingIn<180>(tables::Board2NormalMills);
inline constexpr std::array<ComboRow, 192> Field4DangerComboPos =
    combosCrossingIn<192>(tables::Board4NormalMills);
inline constexpr std::array<ComboRow, 96> Field5DangerCombos =
    combosCrossingIn<96>(tables::Board5NormalMills);

} // namespace quarnix::rule

// The per-point mill table against the board's own mill list: "does this point close a mill" must
// give the same answer either way, on every board, for every point, seat and piece that leaves.
#include "opponents/search/Evaluation.h"

#include <gtest/gtest.h>

#include <random>

namespace quarnix::testing {
namespace {

bool closesByMillList(const MillBoard& board, int seat, int point, int leaving) {
    for (const MillRow& mill : board.NormalMills) {
        if (mill[0] != point && mill[1] != point && mill[2] != point) continue;
        bool closed = true;
        for (int other : mill)
            if (other != point && (board.ownerOf(other) != seat || other == leaving)) closed = false;
        if (closed) return true;
    }
    return false;
}

TEST(MillTable, AgreesWithTheBoardsMillListOnEveryBoard) {
    std::mt19937 random(7);
    for (int number = 0; number < BoardCount; ++number) {
        MillBoard board;
        board.useGeometry(geometryOf(number), 9);
        // Crowded boards close many mills, sparse ones few: both must agree.
        for (int fill = 0; fill < 40; ++fill) {
            for (int point = 0; point < board.FieldSize; ++point) {
                const int owner = static_cast<int>(random() % (fill % 2 ? 3 : 6)) - 1;
                board.Field[point] = {owner > 2 ? -1 : owner, owner >= 0 && owner <= 2 ? point : -1};
            }
            for (int seat = 0; seat < 3; ++seat)
                for (int point = 0; point < board.FieldSize; ++point)
                    for (int leaving = -1; leaving < board.FieldSize; leaving += 5)
                        ASSERT_EQ(search::closesMill(board, seat, point, leaving),
                                  closesByMillList(board, seat, point, leaving))
                            << "board " << number << " seat " << seat << " point " << point << " leaving "
                            << leaving;
        }
    }
}

} // namespace
} // namespace quarnix::testing

#pragma once

#include "rules/Board.h"

#include <string>

namespace quarnix::testing {

// A board drawn as text, one character per point in point order (spaces ignored): '.' empty,
// 'X' seat 0, 'O' seat 1, '#' seat 2. Pieces get the seat's numbers in point order; counters are set
// as if everything is placed (`toPlace` per seat still in the supply).
inline MillBoard boardFromText(int boardNumber, const std::string& text, int playerStones,
                               std::array<int, 3> toPlace = {0, 0, 0}) {
    MillBoard board;
    board.useGeometry(geometryOf(boardNumber), playerStones);
    int point = 0;
    std::array<int, 3> onBoard{};
    for (char c : text) {
        if (c == ' ') continue;
        const int seat = c == 'X' ? 0 : c == 'O' ? 1 : c == '#' ? 2 : -1;
        if (seat >= 0) {
            const int stone = 13 * seat + onBoard[seat]++;
            board.Field[point] = {seat, stone};
            board.stonePos[stone] = point;
        }
        ++point;
    }
    for (int seat = 0; seat < 3; ++seat) {
        board.StonesSet[seat] = onBoard[seat] > 0 || toPlace[seat] > 0 ? playerStones - toPlace[seat] : 0;
        board.CurrentPlayerStones[seat] = onBoard[seat] + toPlace[seat];
        board.PlayerMills[seat] = board.closedMills(seat);
    }
    return board;
}

} // namespace quarnix::testing

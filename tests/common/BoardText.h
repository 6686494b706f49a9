#pragma once

#include "rules/Board.h"

#include <array>
#include <string>

namespace quarnix::testing {

// A board's rules with the game's defaults, jumping with three pieces on or off.
inline RuleOptions rulesOfBoard(int board, bool jump = true) {
    RuleOptions options;
    options.board = board;
    options.Jump = jump;
    return options;
}

// The one way tests draw a position: one character per point in point order, '.' empty, 'X' seat 0,
// 'O' seat 1, '#' seat 2; spaces and line breaks are ignored. Each seat's pieces are numbered in
// point order from `firstPiece` of that seat (13·seat unless a test wants the numbers a game with
// earlier removals would have given), counting up, or down with `step` −1.
struct BoardText {
    FieldGrid grid{};
    int points = 0;
    std::array<int, 3> onBoard{};
};

inline int seatOfChar(char c) {
    return c == 'X' ? 0 : c == 'O' ? 1 : c == '#' ? 2 : -1;
}

inline BoardText readBoardText(const std::string& text,
                               std::array<int, 3> firstPiece = {0, PiecesPerSeatSlot, 2 * PiecesPerSeatSlot},
                               int step = 1) {
    BoardText out;
    for (auto& row : out.grid) row = {-1, -1};
    for (char c : text) {
        if (c == ' ' || c == '\n') continue;
        if (const int seat = seatOfChar(c); seat >= 0 && out.points < MaxFieldSize) {
            const auto s = static_cast<std::size_t>(seat);
            out.grid[static_cast<std::size_t>(out.points)] = {seat, firstPiece[s] + step * out.onBoard[s]++};
        }
        ++out.points;
    }
    return out;
}

inline FieldGrid gridFromText(const std::string& text) {
    return readBoardText(text).grid;
}

// A whole rules-level board of `boardNumber` from its drawing; the counters are set as if everything
// was placed but `toPlace` per seat, still in the supply.
inline MillBoard boardFromText(int boardNumber, const std::string& text, int playerStones,
                               std::array<int, 3> toPlace = {0, 0, 0},
                               std::array<int, 3> firstPiece = {0, PiecesPerSeatSlot,
                                                                2 * PiecesPerSeatSlot}) {
    MillBoard board;
    board.useGeometry(geometryOf(boardNumber), playerStones);
    const BoardText drawn = readBoardText(text, firstPiece);
    board.Field = drawn.grid;
    for (int point = 0; point < board.FieldSize; ++point)
        if (const int stone = board.Field[point][1]; stone >= 0) board.stonePos[stone] = point;
    for (int seat = 0; seat < 3; ++seat) {
        board.StonesSet[seat] =
            drawn.onBoard[seat] > 0 || toPlace[seat] > 0 ? playerStones - toPlace[seat] : 0;
        board.CurrentPlayerStones[seat] = drawn.onBoard[seat] + toPlace[seat];
        board.PlayerMills[seat] = board.closedMills(seat);
    }
    return board;
}

} // namespace quarnix::testing

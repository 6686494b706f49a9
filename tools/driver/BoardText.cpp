/*
 * Turns the current board into plain text on a fixed grid of characters. Point positions are
 * scaled to cells and joined by movement lines; that drawing is then copied, so one picture can
 * show owners and the other point numbers over the same lines. Lines must go in before points,
 * because a line mark fills only blank cells while pieces and digits overwrite what is there.
 */
#include "Driver.h"

#include "game/BoardLayout.h"
#include "game/Main.h"

#include <cmath>
#include <cstdlib>

namespace quarnix::tools {

namespace {
constexpr int width = 45;
constexpr int height = 21;
constexpr char seatMarks[3] = {'X', 'O', '#'};

struct Cell {
    int column;
    int row;
};

// Position (1000, 1000) lands on column 43, row 20. Column 44 stays free, so a two-digit label at
// the right edge still fits.
Cell cellOf(platform::Vec2 p) {
    return {static_cast<int>(std::lround(p.x / 1000.0 * (width - 3))) + 1,
            static_cast<int>(std::lround(p.y / 1000.0 * (height - 1)))};
}

// A line of movement as '-', '|', '/' or '\' on the cells between two points.
void drawLine(std::vector<std::string>& canvas, Cell a, Cell b) {
    const int dx = b.column - a.column, dy = b.row - a.row;
    // Rows count double, so a steep line still marks each row it crosses: dx 4 and dy 10 give 20
    // steps. Two equal cells give 0 steps, and the loop with its division never runs.
    const int steps = std::max(std::abs(dx), std::abs(dy) * 2);
    // Rows grow downwards, so dx and dy of the same sign slope like a backslash.
    const char mark = dy == 0 ? '-' : dx == 0 ? '|' : (dx > 0) == (dy > 0) ? '\\' : '/';
    for (int s = 1; s < steps; ++s) {
        const int c = a.column + static_cast<int>(std::lround(dx * s / double(steps)));
        const int r = a.row + static_cast<int>(std::lround(dy * s / double(steps)));
        if (r >= 0 && r < height && c >= 0 && c < width && canvas[r][c] == ' ') canvas[r][c] = mark;
    }
}
} // namespace

std::string boardText(const Main& main) {
    const auto positions = BoardLayout::pointPositions(main.FieldNumberInUse);
    std::vector<std::string> pieces(height, std::string(width, ' '));
    // A link is drawn from its lower-numbered end, so one listed at both ends is drawn once.
    for (int point = 0; point < main.FieldSize; ++point)
        for (int neighbour : main.FieldToMove[point])
            if (neighbour > point) drawLine(pieces, cellOf(positions[point]), cellOf(positions[neighbour]));
    std::vector<std::string> numbers = pieces;
    for (int point = 0; point < main.FieldSize; ++point) {
        const Cell at = cellOf(positions[point]);
        const int owner = main.Field[point][0];
        pieces[at.row][at.column] = owner >= 0 && owner <= 2 ? seatMarks[owner] : '.';
        const std::string label = std::to_string(point);
        for (std::size_t k = 0; k < label.size() && at.column + k < width; ++k)
            numbers[at.row][at.column + k] = label[k];
    }
    std::string out;
    for (int row = 0; row < height; ++row) {
        std::string line = pieces[row] + "   " + numbers[row];
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    out += "X seat 0, O seat 1, # seat 2; pieces to place:";
    for (int seat = 0; seat < 3; ++seat)
        out += " " + std::to_string(main.PlayerStones - main.StonesSet[seat]);
    out += "\n";
    return out;
}

} // namespace quarnix::tools

#include "Speech.h"

#include "game/BoardLayout.h"
#include "platform/qt/WindowTexts.h"
#include "rules/Board.h"
#include "storage/SessionData.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quarnix::app {

namespace {
QString say(const platform::qt::WindowText& text) {
    const std::string_view s = platform::qt::inLanguage(text, SessionData::LanguageNumber);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The column or row (0…6) of a coordinate on a grid of seven equal steps from `low` to `high`,
// or −1 when it is off that grid.
int gridIndex(float at, float low, float high) {
    if (high <= low) return -1;
    const float step = (high - low) / 6.0f;
    const float index = (at - low) / step;
    const float nearest = std::round(index);
    return std::abs(index - nearest) < 0.05f ? static_cast<int>(nearest) : -1;
}
} // namespace

QString pointName(int board, int point) {
    if (board < 0 || board >= BoardCount) return {};
    const int count = geometryOf(board).FieldSize;
    if (point < 0 || point >= count) return {};
    const auto positions = BoardLayout::pointPositions(board);
    float minX = positions[0].x, maxX = minX, minY = positions[0].y, maxY = minY;
    for (int p = 0; p < count; ++p) {
        minX = std::min(minX, positions[p].x);
        maxX = std::max(maxX, positions[p].x);
        minY = std::min(minY, positions[p].y);
        maxY = std::max(maxY, positions[p].y);
    }
    // A board names its points by letter and digit only when every one of them lies on the grid.
    bool onGrid = true;
    for (int p = 0; p < count && onGrid; ++p)
        onGrid = gridIndex(positions[p].x, minX, maxX) >= 0 && gridIndex(positions[p].y, minY, maxY) >= 0;
    if (!onGrid) return QString::number(point + 1);
    const int column = gridIndex(positions[point].x, minX, maxX);
    const int row = gridIndex(positions[point].y, minY, maxY);
    // Digits count upwards from the bottom row, as on a chess board.
    return QString(QChar('a' + column)) + QString::number(7 - row);
}

QString Speech::piece(int seat) const {
    using namespace platform::qt::window_texts;
    return say(seat == 0 ? WhitePiece : seat == 1 ? BlackPiece : RedPiece);
}

QString Speech::point(int board, int point, int owner) const {
    return pointName(board, point) + ", " +
           (owner >= 0 ? piece(owner) : say(platform::qt::window_texts::Empty));
}

QString Speech::board(int board, int point, int owner) const {
    return say(platform::qt::window_texts::Board) + ", " + this->point(board, point, owner);
}

QString Speech::undo() const {
    return say(platform::qt::window_texts::Undo);
}

} // namespace quarnix::app

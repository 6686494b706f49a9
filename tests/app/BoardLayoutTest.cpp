// The drawn boards: every point inside the picture and a piece's width from every other, every
// mill one straight row of three, no line running under a point it does not join, no two lines
// crossing where there is no point unless the drawing bridges that crossing, and every point
// reachable by the keyboard's arrows.
#include "game/BoardLayout.h"
#include "BoardArt.h"
#include "rules/Board.h"

#include <QObject>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

using quarnix::BoardLayout;
using quarnix::geometryOf;
using quarnix::platform::Vec2;

namespace {
// Mills that cannot be drawn straight, as {board, mill row}. Every board's tables allow straight
// mills, so there are none; an entry here needs a bent drawing of that mill.
const std::set<std::pair<int, int>> bentMills = {};

double distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
// Whether the open segments a–b and c–d cross: each pair's ends lie strictly on both sides of the
// other's line. Lines that meet at a shared point are no crossing.
bool segmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    auto side = [](Vec2 p, Vec2 q, Vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}
// How far p lies from the segment a–b, and where along it (0 at a, 1 at b).
std::pair<double, double> offSegment(Vec2 p, Vec2 a, Vec2 b) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double t = ((p.x - a.x) * vx + (p.y - a.y) * vy) / (vx * vx + vy * vy);
    const double c = std::clamp(t, 0.0, 1.0);
    return {std::hypot(a.x + c * vx - p.x, a.y + c * vy - p.y), t};
}
} // namespace

class BoardLayoutTest : public QObject {
    Q_OBJECT
  private slots:
    void pointsFitAndKeepApart_data() { boards(); }
    void pointsFitAndKeepApart();
    void millsAreStraightRows_data() { boards(); }
    void millsAreStraightRows();
    void linesPassNoOtherPoint_data() { boards(); }
    void linesPassNoOtherPoint();
    void linesCrossOnlyAtPointsOrBridges_data() { boards(); }
    void linesCrossOnlyAtPointsOrBridges();
    void arrowsReachEveryPoint_data() { boards(); }
    void arrowsReachEveryPoint();
    void supplyRowsLieBelowTheBoard();

  private:
    static void boards() {
        QTest::addColumn<int>("board");
        for (int b = 0; b < quarnix::BoardCount; ++b)
            QTest::newRow(qPrintable(QString("board %1").arg(b))) << b;
    }
};

void BoardLayoutTest::pointsFitAndKeepApart() {
    QFETCH(int, board);
    const auto at = BoardLayout::pointPositions(board);
    const double size = BoardLayout::pieceSize(board);
    const int n = geometryOf(board).FieldSize;
    for (int p = 0; p < n; ++p) {
        QVERIFY2(at[p].x - size / 2 >= 0 && at[p].x + size / 2 <= 1000,
                 qPrintable(QString("point %1").arg(p)));
        QVERIFY2(at[p].y - size / 2 >= 0 && at[p].y + size / 2 <= 1000,
                 qPrintable(QString("point %1").arg(p)));
        for (int q = p + 1; q < n; ++q)
            QVERIFY2(distance(at[p], at[q]) >= size, qPrintable(QString("points %1 and %2").arg(p).arg(q)));
    }
}

void BoardLayoutTest::millsAreStraightRows() {
    QFETCH(int, board);
    const auto at = BoardLayout::pointPositions(board);
    const auto& mills = geometryOf(board).NormalMills;
    for (int row = 0; row < static_cast<int>(mills.size()); ++row) {
        if (bentMills.count({board, row})) continue;
        const auto& m = mills[static_cast<std::size_t>(row)];
        const auto [off, along] = offSegment(at[m[1]], at[m[0]], at[m[2]]);
        // Positions are whole numbers, so a straight row may be off by a rounding.
        QVERIFY2(off <= 1.5 && along > 0.2 && along < 0.8,
                 qPrintable(
                     QString("mill %1: %2-%3-%4 off by %5").arg(row).arg(m[0]).arg(m[1]).arg(m[2]).arg(off)));
    }
}

void BoardLayoutTest::linesPassNoOtherPoint() {
    QFETCH(int, board);
    const auto at = BoardLayout::pointPositions(board);
    const auto& g = geometryOf(board);
    const double clearance = BoardLayout::pieceSize(board) / 2;
    for (int a = 0; a < g.FieldSize; ++a)
        for (int b : g.FieldToMove[static_cast<std::size_t>(a)]) {
            if (b <= a) continue;
            for (int p = 0; p < g.FieldSize; ++p) {
                if (p == a || p == b) continue;
                QVERIFY2(offSegment(at[p], at[a], at[b]).first >= clearance,
                         qPrintable(QString("line %1-%2 runs under point %3").arg(a).arg(b).arg(p)));
            }
        }
}

void BoardLayoutTest::linesCrossOnlyAtPointsOrBridges() {
    QFETCH(int, board);
    const quarnix::app::BoardInfo info;
    const auto at = BoardLayout::pointPositions(board);
    std::vector<std::pair<int, int>> lines;
    for (const QVariant& line : info.lines(board)) {
        const QVariantList pair = line.toList();
        lines.emplace_back(pair[0].toInt(), pair[1].toInt());
    }
    auto sameLine = [](std::pair<int, int> x, std::pair<int, int> y) {
        return std::minmax(x.first, x.second) == std::minmax(y.first, y.second);
    };
    std::vector<quarnix::app::BoardInfo::Bridge> bridges = info.bridges(board);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const auto [a, b] = lines[i];
            const auto [c, d] = lines[j];
            if (!segmentsCross(at[a], at[b], at[c], at[d])) continue;
            const auto bridged = std::find_if(bridges.begin(), bridges.end(), [&](const auto& bridge) {
                return (sameLine(bridge.over, lines[i]) && sameLine(bridge.under, lines[j])) ||
                       (sameLine(bridge.over, lines[j]) && sameLine(bridge.under, lines[i]));
            });
            QVERIFY2(bridged != bridges.end(),
                     qPrintable(
                         QString("lines %1-%2 and %3-%4 cross without a point").arg(a).arg(b).arg(c).arg(d)));
            bridges.erase(bridged);
        }
    // Every bridge drawn spans a real crossing.
    QVERIFY2(bridges.empty(), qPrintable(QString("bridge over %1-%2 crosses nothing")
                                             .arg(bridges.empty() ? 0 : bridges.front().over.first)
                                             .arg(bridges.empty() ? 0 : bridges.front().over.second)));
}

void BoardLayoutTest::arrowsReachEveryPoint() {
    QFETCH(int, board);
    const quarnix::app::BoardInfo info;
    const int n = info.pointCount(board);
    std::set<int> reached{0};
    std::vector<int> todo{0};
    while (!todo.empty()) {
        const int from = todo.back();
        todo.pop_back();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int to = info.step(board, from, dx, dy);
            QVERIFY(to >= 0 && to < n);
            if (reached.insert(to).second) todo.push_back(to);
        }
    }
    QCOMPARE(static_cast<int>(reached.size()), n);
}

void BoardLayoutTest::supplyRowsLieBelowTheBoard() {
    const double size = BoardLayout::pieceSize(0);
    for (int pieces : {9, 12, quarnix::PiecesPerSeatSlot}) {
        double rowX = 0;
        for (int stone = 0; stone < quarnix::PieceNumbers; ++stone) {
            // The pieces past a seat's count are never shown.
            if (stone % quarnix::PiecesPerSeatSlot >= pieces) continue;
            const Vec2 at = BoardLayout::supplyPosition(stone, pieces);
            QVERIFY(at.x - size / 2 >= 0 && at.x + size / 2 <= 1000);
            QVERIFY(at.y - size / 2 > 1000);
            if (stone >= quarnix::PiecesPerSeatSlot) {
                const Vec2 above = BoardLayout::supplyPosition(stone - quarnix::PiecesPerSeatSlot, pieces);
                QVERIFY(at.y - above.y >= 0.9 * size); // the seats' rows do not cover each other
            }
            if (stone < quarnix::PiecesPerSeatSlot) rowX += at.x;
        }
        // The pieces a seat has stand centred under the board.
        QCOMPARE(rowX / pieces, 500.0);
    }
}

QTEST_APPLESS_MAIN(BoardLayoutTest)
#include "BoardLayoutTest.moc"

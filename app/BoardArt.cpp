#include "BoardArt.h"

#include "game/BoardLayout.h"
#include "rules/Board.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace quarnix::app {

namespace {
bool validBoard(int board) {
    return board >= 0 && board < BoardCount;
}

// The plate's wood, light at the top left and darker at the bottom right.
const QColor woodLight(0xE9, 0xC9, 0x93);
const QColor woodDark(0xD2, 0xA8, 0x6A);
// The wood's colour at `t` along that diagonal (0…1).
QColor woodAt(qreal t) {
    t = std::clamp(t, 0.0, 1.0);
    auto mix = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    return QColor::fromRgbF(mix(woodLight.redF(), woodDark.redF()),
                            mix(woodLight.greenF(), woodDark.greenF()),
                            mix(woodLight.blueF(), woodDark.blueF()));
}
} // namespace

int BoardInfo::pointCount(int board) const {
    return validBoard(board) ? geometryOf(board).FieldSize : 0;
}

QPointF BoardInfo::point(int board, int index) const {
    if (!validBoard(board) || index < 0 || index >= pointCount(board)) return {};
    const auto at = BoardLayout::pointPositions(board)[static_cast<std::size_t>(index)];
    return {at.x, at.y};
}

QVariantList BoardInfo::lines(int board) const {
    QVariantList out;
    if (!validBoard(board)) return out;
    const BoardGeometry& g = geometryOf(board);
    std::set<std::pair<int, int>> seen;
    for (int a = 0; a < g.FieldSize; ++a)
        for (int b : g.FieldToMove[static_cast<std::size_t>(a)]) {
            // Board 2 lists one point as its own neighbour; that is no line.
            if (b < 0 || b == a || !seen.insert({std::min(a, b), std::max(a, b)}).second) continue;
            out.push_back(QVariantList{a, b});
        }
    return out;
}

std::vector<BoardInfo::Bridge> BoardInfo::bridges(int board) {
    // Board 5's wiring runs two of its short cross lines across its loop's uprights between
    // points; the uprights go over.
    if (board == 5) return {{{13, 20}, {16, 17}}, {{14, 23}, {16, 17}}, {{14, 23}, {19, 20}}};
    return {};
}

qreal BoardInfo::pieceSize(int board) const {
    return validBoard(board) ? BoardLayout::pieceSize(board) : 80.0;
}

QPointF BoardInfo::supply(int stone) const {
    const auto at = BoardLayout::supplyPosition(stone);
    return {at.x, at.y};
}

int BoardInfo::step(int board, int from, int dx, int dy) const {
    const int n = pointCount(board);
    if (n == 0) return -1;
    if (from < 0 || from >= n) return 0;
    const double len = std::hypot(dx, dy);
    if (len == 0) return from;
    const double ux = dx / len, uy = dy / len;
    const QPointF origin = point(board, from);
    // Score a candidate by how far off the arrow's direction it lies; the lines come first.
    auto score = [&](int to, double maxAngle) {
        const QPointF d = point(board, to) - origin;
        const double dist = std::hypot(d.x(), d.y());
        if (dist < 1) return std::numeric_limits<double>::infinity();
        const double cosine = (d.x() * ux + d.y() * uy) / dist;
        if (cosine < std::cos(maxAngle)) return std::numeric_limits<double>::infinity();
        return dist * (2.0 - cosine);
    };
    int best = -1;
    double bestScore = std::numeric_limits<double>::infinity();
    for (int to : geometryOf(board).FieldToMove[static_cast<std::size_t>(from)]) {
        if (to < 0 || to == from) continue;
        const double s = score(to, 0.9); // about 50 degrees either side
        if (s < bestScore) bestScore = s, best = to;
    }
    if (best >= 0) return best;
    for (int to = 0; to < n; ++to) {
        const double s = score(to, 1.2);
        if (s < bestScore) bestScore = s, best = to;
    }
    return best >= 0 ? best : from;
}

// --- BoardPicture

BoardPicture::BoardPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void BoardPicture::setBoard(int board) {
    if (board == board_) return;
    board_ = board;
    emit boardChanged();
    update();
}

void BoardPicture::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    emit boardChanged();
    update();
}

void BoardPicture::paint(QPainter* painter) {
    if (!validBoard(board_)) return;
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    const qreal s = side / 1000.0;
    painter->translate((width() - side) / 2, (height() - side) / 2);

    // The plate: warm wood with a darker rim.
    const QRectF plate(4 * s, 4 * s, 992 * s, 992 * s);
    QLinearGradient wood(plate.topLeft(), plate.bottomRight());
    wood.setColorAt(0, woodLight);
    wood.setColorAt(1, woodDark);
    painter->setPen(QPen(QColor(0x8A, 0x5A, 0x2B), std::max(1.0, 8 * s)));
    painter->setBrush(wood);
    painter->drawRoundedRect(plate, 40 * s, 40 * s);

    BoardInfo info;
    const QColor ink(0x4A, 0x2C, 0x12);
    const qreal lineWidth = std::max(1.0, (compact_ ? 14 : 9) * s);
    painter->setPen(QPen(ink, lineWidth, Qt::SolidLine, Qt::RoundCap));
    const auto lines = info.lines(board_);
    for (const QVariant& line : lines) {
        const QVariantList pair = line.toList();
        painter->drawLine(info.point(board_, pair[0].toInt()) * s, info.point(board_, pair[1].toInt()) * s);
    }
    // Bridges: the upper line is drawn again over a cut in the lower one, the cut in the wood's
    // colour at that spot, so that the crossing reads as two lines and never as a point.
    for (const auto& bridge : BoardInfo::bridges(board_)) {
        const QLineF over(info.point(board_, bridge.over.first) * s,
                          info.point(board_, bridge.over.second) * s);
        const QLineF under(info.point(board_, bridge.under.first) * s,
                           info.point(board_, bridge.under.second) * s);
        QPointF cross;
        if (over.intersects(under, &cross) != QLineF::BoundedIntersection) continue;
        const QLineF along = QLineF(cross, over.p2()).unitVector();
        const QPointF reach = (along.p2() - along.p1()) * (lineWidth * 2.6);
        const qreal alongPlate = (cross.x() + cross.y() - 8 * s) / (2 * 992 * s);
        painter->setPen(QPen(woodAt(alongPlate), lineWidth * 3.4, Qt::SolidLine, Qt::FlatCap));
        painter->drawLine(cross - reach, cross + reach);
        painter->setPen(QPen(ink, lineWidth, Qt::SolidLine, Qt::FlatCap));
        painter->drawLine(cross - reach * 1.2, cross + reach * 1.2);
    }
    // Points: a ring a piece fits on, so the empty places read as places.
    const qreal r = (compact_ ? 26 : 18) * s;
    painter->setBrush(QColor(0xF6, 0xE7, 0xC8));
    painter->setPen(QPen(ink, std::max(1.0, 5 * s)));
    for (int p = 0; p < info.pointCount(board_); ++p) painter->drawEllipse(info.point(board_, p) * s, r, r);
}

// --- PiecePicture

PiecePicture::PiecePicture(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void PiecePicture::setSeat(int seat) {
    if (seat == seat_) return;
    seat_ = seat;
    emit seatChanged();
    update();
}

QColor PiecePicture::colour(int seat) {
    switch (seat) {
    case 0:
        return QColor(0xF4, 0xEF, 0xE4);
    case 1:
        return QColor(0x2B, 0x26, 0x24);
    default:
        return QColor(0xC2, 0x3B, 0x2E);
    }
}

void PiecePicture::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    const QRectF disc((width() - side) / 2 + side * 0.04, (height() - side) / 2 + side * 0.02, side * 0.92,
                      side * 0.92);
    // A soft shadow under the disc, then the disc with a light from the top left.
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 70));
    painter->drawEllipse(disc.translated(side * 0.02, side * 0.04));
    const QColor base = colour(seat_);
    QRadialGradient light(disc.center() - QPointF(side * 0.18, side * 0.2), side * 0.7);
    light.setColorAt(0, base.lighter(seat_ == 1 ? 220 : 115));
    light.setColorAt(0.6, base);
    light.setColorAt(1, base.darker(140));
    painter->setBrush(light);
    painter->setPen(QPen(base.darker(seat_ == 1 ? 100 : 170), std::max(1.0, side * 0.03)));
    painter->drawEllipse(disc);
    // The turned groove.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(base.darker(seat_ == 1 ? 60 : 125), std::max(1.0, side * 0.025)));
    painter->drawEllipse(disc.center(), side * 0.27, side * 0.27);
}

} // namespace quarnix::app

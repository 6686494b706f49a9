#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

namespace quarnix::app {

// The boards' geometry for the QML side: point positions (in the pieces' space, 0…1000 square),
// the lines of movement, piece sizes and the keyboard's walk along the lines.
class BoardInfo : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
  public:
    using QObject::QObject;

    Q_INVOKABLE int pointCount(int board) const;
    Q_INVOKABLE QPointF point(int board, int index) const;
    // Pairs of point numbers, each line once.
    Q_INVOKABLE QVariantList lines(int board) const;
    // Where two lines cross with no point there, the upper one is drawn over a gap in the lower,
    // so that the crossing cannot be taken for a point. Lines as pairs of point numbers.
    struct Bridge {
        std::pair<int, int> over;
        std::pair<int, int> under;
    };
    static std::vector<Bridge> bridges(int board);
    Q_INVOKABLE qreal pieceSize(int board) const;
    Q_INVOKABLE QPointF supply(int stone) const;
    // The point the focus ring goes to from `from` for an arrow key (dx, dy in −1…1): a neighbour
    // along a line of the board in that direction, else the nearest point that way; `from` if none.
    Q_INVOKABLE int step(int board, int from, int dx, int dy) const;
};

// A board drawn with QPainter: the plate, every line of movement and the points. The same picture,
// smaller and without the plate's shadow, is the board's picture in the pickers.
class BoardPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int board READ board WRITE setBoard NOTIFY boardChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY boardChanged)
  public:
    explicit BoardPicture(QQuickItem* parent = nullptr);
    int board() const { return board_; }
    void setBoard(int board);
    bool compact() const { return compact_; }
    void setCompact(bool compact);
    void paint(QPainter* painter) override;

  signals:
    void boardChanged();

  private:
    int board_ = 0;
    bool compact_ = false;
};

// One piece: a turned disc in the seat's colour (0 ivory, 1 ebony, 2 red).
class PiecePicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int seat READ seat WRITE setSeat NOTIFY seatChanged)
  public:
    explicit PiecePicture(QQuickItem* parent = nullptr);
    int seat() const { return seat_; }
    void setSeat(int seat);
    void paint(QPainter* painter) override;
    static QColor colour(int seat);

  signals:
    void seatChanged();

  private:
    int seat_ = 0;
};

} // namespace quarnix::app

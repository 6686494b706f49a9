#pragma once

#include <QObject>
#include <QString>

namespace quarnix::app {

// The name of a board point, letter and digit where the board lies on the 7 × 7 grid ("d7"), else
// its number from 1. Every spoken or written point name comes from here.
QString pointName(int board, int point);

// What a screen reader says for the parts of the game the controllers give no text for, in the
// game's current language: points with what stands on them, pieces, the undo button.
class Speech : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // "d7, white piece", "d7, empty".
    Q_INVOKABLE QString point(int board, int point, int owner) const;
    // "white piece".
    Q_INVOKABLE QString piece(int seat) const;
    // "Board", with the point the keyboard is on.
    Q_INVOKABLE QString board(int board, int point, int owner) const;
    Q_INVOKABLE QString undo() const;
};

} // namespace quarnix::app

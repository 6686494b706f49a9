#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quarnix::app {

// The pictures the controllers name, sorted into what the window draws for each, so that the QML
// never reads a picture's name: it asks for the kind and, for a piece or a board, its number.
class Pictures final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
  public:
    enum Kind {
        Nothing,       // an empty or unknown name
        Piece,         // a seat's piece, "Piece0" … "Piece2"
        Board,         // a board's picture, "Field0" … "Field5" or "Board0" … "Board5"
        ListMark,      // the mark of every list item
        DefaultPlayer, // the drawn default profile picture
        Identicon,     // a profile pattern drawn from a player's identity
        WhiteDisc,     // plain white
        BlackDisc      // plain black
    };
    Q_ENUM(Kind)

    using QObject::QObject;

    Q_INVOKABLE quarnix::app::Pictures::Kind kindOf(const QString& picture) const;
    // The seat of a piece or the board of a board picture; −1 for any other picture.
    Q_INVOKABLE int numberOf(const QString& picture) const;
};

} // namespace quarnix::app

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quarnix::app {

// What a screen reader says for the parts of the game the controllers give no text for, in the
// game's current language: points with what stands on them, pieces, the undo button; and the
// boards' names, which the menu's board tiles show as well.
class Speech : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QStringList boardNames READ boardNames NOTIFY languageChanged)
  public:
    using QObject::QObject;

    // "d7, white piece", "d7, empty": the point's name in the records' notation.
    Q_INVOKABLE QString point(int board, int point, int owner) const;
    // "white piece".
    Q_INVOKABLE QString piece(int seat) const;
    // "Board", with the point the keyboard is on.
    Q_INVOKABLE QString board(int board, int point, int owner) const;
    Q_INVOKABLE QString undo() const;
    QStringList boardNames() const;
    // Called on every change the screen draws; tells QML only when the language has changed.
    void checkLanguage();

  signals:
    void languageChanged();

  private:
    int language_ = -1;
};

} // namespace quarnix::app

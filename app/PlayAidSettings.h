#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <filesystem>

namespace quarnix::app {

// Whether the board shows the play aids (a selected piece's destinations, removable pieces, the
// last move, a closing mill). A window preference, so it lives in a small file of its own beside
// the game's settings and saved game, whose formats stay as they are.
class PlayAidSettings final : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
  public:
    static constexpr const char* FileName = "PlayAids.json";

    // Reads the file in `folder`; a missing or unreadable file means the aids are on.
    explicit PlayAidSettings(std::filesystem::path folder, QObject* parent = nullptr);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // The switch's caption in the game's current language.
    QString label() const;
    // Called on every change the screen draws; tells QML only when the language has changed.
    void checkLanguage();

  signals:
    void enabledChanged();
    void labelChanged();

  private:
    void save() const;

    std::filesystem::path file_;
    bool enabled_ = true;
    int language_ = -1;
};

} // namespace quarnix::app

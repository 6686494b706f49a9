#pragma once

#include <QtQml/qqmlregistration.h>

#include "platform/qt/GameModel.h"
#include "platform/qt/WindowTexts.h"
#include "rules/GameRecord.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <filesystem>

namespace quarnix::app {

// The moves of the game's record as the window lists them, one row a seat's turn in the record's
// columns, and the replay over them: after a game, or for a record opened from a file, the board
// shows the recorded position after any move without the game itself changing.
class MoveListModel final : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int seats READ seats NOTIFY recordShown)
    Q_PROPERTY(int board READ board NOTIFY recordShown)
    // The seat of the first column.
    Q_PROPERTY(int firstSeat READ firstSeat NOTIFY recordShown)
    // The row of the marked move: the last one while the game goes on, the shown one in a replay;
    // −1 for the position before the first move.
    Q_PROPERTY(int current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool canStep READ canStep NOTIFY stateChanged)
    Q_PROPERTY(bool opened READ opened NOTIFY stateChanged)
    // The board draws `shownOwners` in place of the game while this holds.
    Q_PROPERTY(bool replaying READ replaying NOTIFY stateChanged)
    Q_PROPERTY(QList<int> shownOwners READ shownOwners NOTIFY currentChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY messageChanged)
    Q_PROPERTY(QString filePath READ filePath WRITE setFilePath NOTIFY filePathChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
  public:
    enum Role { TextRole = Qt::UserRole + 1, RoundRole, ColumnRole, SeatRole, MarkRole, PassRole };

    MoveListModel(platform::qt::GameModel* game, const std::filesystem::path& dataFolder,
                  QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int seats() const;
    int board() const { return record_.header.options.board; }
    int firstSeat() const { return quarnix::firstSeat(record_); }
    int current() const { return current_; }
    bool canStep() const { return opened_ || (game_->present() && game_->over()); }
    bool opened() const { return opened_; }
    bool replaying() const { return opened_ || reviewing_; }
    QList<int> shownOwners() const;
    QString message() const { return message_; }
    bool messageIsError() const { return messageIsError_; }
    QString filePath() const { return filePath_; }
    void setFilePath(const QString& path);
    QVariantMap texts() const { return texts_; }

    Q_INVOKABLE void stepBack() { goTo(current_ - 1); }
    Q_INVOKABLE void stepForward() { goTo(current_ + 1); }
    Q_INVOKABLE void goToStart() { goTo(-1); }
    Q_INVOKABLE void goToEnd() { goTo(static_cast<int>(rows_.size()) - 1); }
    // Shows the position after that row's move; nothing while the game goes on.
    Q_INVOKABLE void goTo(int row);
    // Leaves a replay: the board shows the game again, and an opened record is put away.
    Q_INVOKABLE void backToGame();
    Q_INVOKABLE void copyRecord();
    Q_INVOKABLE bool saveRecord();
    // Reads the record at filePath and replays it; a faulty one is refused whole, with where and why.
    Q_INVOKABLE bool openRecord();
    // "Move 3, white: d2", for screen readers.
    Q_INVOKABLE QString moveName(int row) const;

    // A note beside a move ("?!", "??"), for an analysis to join; empty by default.
    void setMark(int row, const QString& mark);
    // The analysis speaks of record entries; a pass has a row but no entry, so the two differ.
    int rowOfEntry(int entry) const;
    void setEntryMark(int entry, const QString& mark) { setMark(rowOfEntry(entry), mark); }
    void goToEntry(int entry) { goTo(rowOfEntry(entry)); }

    const GameRecord& record() const { return record_; }
    // How many of the record's entries the shown position has played.
    std::size_t shownEntries() const;
    void checkLanguage();

  signals:
    void recordShown();
    void currentChanged();
    void stateChanged();
    void messageChanged();
    void filePathChanged();
    void textsChanged();

  private:
    struct Row {
        RecordToken token;
        int seat = 0;
        QString mark;
    };
    void followGame();
    // Lists `record`; `keepMarks` where it is the same game grown by a move or shrunk by an undo.
    void show(GameRecord record, bool keepMarks);
    void setCurrent(int row);
    void setMessage(const QString& text, bool error);
    QString say(const platform::qt::WindowText& text) const;

    platform::qt::GameModel* game_;
    GameRecord record_;
    std::vector<Row> rows_;
    int current_ = -1;
    bool opened_ = false;
    bool reviewing_ = false;
    QString message_;
    bool messageIsError_ = false;
    QString filePath_;
    int language_ = -1;
    QVariantMap texts_;
};

} // namespace quarnix::app

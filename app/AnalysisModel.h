#pragma once

#include <QtQml/qqmlregistration.h>

#include "opponents/search/AnalysisTask.h"
#include "platform/qt/ScreenModel.h"
#include "rules/GameRecord.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quarnix {
class Main;
}

namespace quarnix::app {

// The engine's review of a game, one row per turn: how the game stood after it, the mark for what
// it gave away and the better turn. It runs in the background with its progress on show; the
// review belongs to the record it was asked for and goes when the screen changes.
//
// Join point for the move list: connect(analysis, &AnalysisModel::turnMarked, moveList,
// &MoveListModel::setMark), goToMoveRequested to its replay, its replay's entry to showEntry, and
// an opened record to setOpenedRecord.
class AnalysisModel final : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    // A finished game (or an opened record) is there to be analysed.
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(bool running READ running NOTIFY stateChanged)
    Q_PROPERTY(bool done READ done NOTIFY stateChanged)
    // 0…1 of the turns judged so far.
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY stateChanged)
    // The entry the graph has gone to, −1 for none.
    Q_PROPERTY(int currentEntry READ currentEntry NOTIFY currentEntryChanged)
    // Per turn, for a graph: the evaluation for the first seat, the mark, the record entry.
    Q_PROPERTY(QList<int> evaluations READ evaluations NOTIFY stateChanged)
    Q_PROPERTY(QStringList marks READ marks NOTIFY stateChanged)
    Q_PROPERTY(QList<int> entries READ entries NOTIFY stateChanged)
    // The largest evaluation either way, so that a graph scales to the game.
    Q_PROPERTY(int extent READ extent NOTIFY stateChanged)
    // The window's texts for the review, in the game's language.
    Q_PROPERTY(QString analyseLabel READ analyseLabel NOTIFY availableChanged)
    Q_PROPERTY(QString runningLabel READ runningLabel NOTIFY availableChanged)
    Q_PROPERTY(QString graphLabel READ graphLabel NOTIFY availableChanged)
    Q_PROPERTY(QString noMistakesLabel READ noMistakesLabel NOTIFY availableChanged)
  public:
    enum Role {
        EntryRole = Qt::UserRole + 1,
        SeatRole,
        PlayedRole,
        BestRole,
        MarkRole,
        EvaluationRole,
        LossRole
    };
    // Node budget of one judged position: the same every run, so that a review can be compared.
    static constexpr long long Nodes = 30'000;

    using CurrentGame = std::function<Main*()>;
    AnalysisModel(CurrentGame currentGame, platform::qt::ScreenModel& screen, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool available() const;
    bool running() const { return running_; }
    bool done() const { return done_; }
    qreal progress() const { return progress_; }
    int currentEntry() const { return currentEntry_; }
    int extent() const { return extent_; }
    QList<int> evaluations() const;
    QStringList marks() const;
    QList<int> entries() const;
    const std::vector<search::TurnAnalysis>& turns() const { return turns_; }
    QString analyseLabel() const;
    QString runningLabel() const;
    QString graphLabel() const;
    QString noMistakesLabel() const;

    // Analyses the game on the screen once it is over.
    Q_INVOKABLE void start();
    // Analyses a record that was opened (the move list's).
    void startRecord(GameRecord record);
    // The mark of the turn at that record entry, "" for none.
    Q_INVOKABLE QString markAt(int entry) const;
    // "Move 12: a1-a4 ?, better: d2-d3", for the point of the graph at that row.
    Q_INVOKABLE QString describe(int row) const;
    // A point of the graph was chosen: the game's replay goes to that entry.
    Q_INVOKABLE void goToMove(int entry);
    // The replay went to that entry by other means (the move list): the graph only follows.
    Q_INVOKABLE void showEntry(int entry);
    // An opened record (or none) is what the next start analyses, when no finished game is.
    void setOpenedRecord(std::optional<GameRecord> record);
    bool hasOpenedRecord() const { return opened_.has_value(); }

  signals:
    void availableChanged();
    void stateChanged();
    void progressChanged();
    void currentEntryChanged();
    // Once per judged turn, when the review is done: the move list's mark of that entry.
    void turnMarked(int entry, const QString& mark);
    void goToMoveRequested(int entry);

  private:
    void reset();
    // No turns judged, running or not.
    void clearReview(bool running);
    void finished(const std::vector<search::TurnAnalysis>& turns);

    CurrentGame currentGame_;
    std::optional<GameRecord> opened_;
    search::AnalysisTask task_;
    std::vector<search::TurnAnalysis> turns_;
    // The record's round of each entry of the record under review.
    std::vector<int> roundOfEntry_;
    bool running_ = false;
    bool done_ = false;
    qreal progress_ = 0;
    int currentEntry_ = -1;
    int extent_ = 0;
};

} // namespace quarnix::app

/*
 * Has a finished game or an opened record analysed in the background and presents the result as a
 * list model with one row per judged turn. start() picks the record and startRecord() hands it to
 * task_, which reports progress through one callback and the complete result through the other.
 * finished() then fills turns_, the source of the rows, the graph's lists, the marks and the
 * descriptions, so these stay empty until the analysis ends. A change of screen cancels the task
 * and empties the model.
 */
#include "AnalysisModel.h"

#include "game/Main.h"
#include "platform/qt/WindowTexts.h"
#include "storage/SessionData.h"

#include <algorithm>
#include <cstdlib>

namespace quarnix::app {

namespace {

// The language is looked up at each call, so a label follows the setting the next time it is read.
// Only the pointer is passed on, so the text has to end with a zero byte.
QString text(const platform::qt::WindowText& t) {
    return QString::fromUtf8(platform::qt::inLanguage(t, SessionData::LanguageNumber).data());
}

} // namespace

AnalysisModel::AnalysisModel(CurrentGame currentGame, platform::qt::ScreenModel& screen, QObject* parent)
    : QAbstractListModel(parent), currentGame_(std::move(currentGame)) {
    // A review belongs to the game it was made of; another screen (a restart too) is another game.
    connect(&screen, &platform::qt::ScreenModel::screenChanged, this, &AnalysisModel::reset);
    // available() is worked out from the game on demand, so the game's end must be announced for
    // bindings to read it again.
    connect(screen.game(), &platform::qt::GameModel::overChanged, this, &AnalysisModel::availableChanged);
}

// The list is flat: a valid parent is one of its rows, and a row has no children.
int AnalysisModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(turns_.size());
}

QVariant AnalysisModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const search::TurnAnalysis& t = turns_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case EntryRole:
        return static_cast<int>(t.entry);
    case SeatRole:
        return t.seat;
    case PlayedRole:
        return QString::fromStdString(t.played);
    case BestRole:
        return QString::fromStdString(t.best);
    case MarkRole:
        return QString::fromStdString(t.mark);
    case EvaluationRole:
        return t.evaluation;
    case LossRole:
        return t.loss;
    default:
        return {};
    }
}

QHash<int, QByteArray> AnalysisModel::roleNames() const {
    return {{EntryRole, "entry"}, {SeatRole, "seat"}, {PlayedRole, "played"},
            {BestRole, "best"},   {MarkRole, "mark"}, {EvaluationRole, "evaluation"},
            {LossRole, "loss"}};
}

// An opened record is enough by itself; without one, the game must exist, be over and have at
// least one entry.
bool AnalysisModel::available() const {
    if (opened_) return true;
    const Main* game = currentGame_();
    return game && game->gameOver() && !game->recordEntries().empty();
}

QString AnalysisModel::analyseLabel() const {
    return text(platform::qt::window_texts::Analyse);
}
QString AnalysisModel::runningLabel() const {
    return text(platform::qt::window_texts::Analysing);
}
QString AnalysisModel::graphLabel() const {
    return text(platform::qt::window_texts::EvaluationGraph);
}
QString AnalysisModel::noMistakesLabel() const {
    return text(platform::qt::window_texts::NoMistakes);
}

void AnalysisModel::start() {
    if (running_) return;
    const Main* game = currentGame_();
    // A finished game goes before an opened record; while the game is still being played, the
    // opened record is taken.
    if (game && game->gameOver())
        startRecord(game->record());
    else if (opened_)
        startRecord(*opened_);
}

void AnalysisModel::startRecord(GameRecord record) {
    clearReview(true);
    // The review names a turn by its round, as the move list and the record number them.
    roundOfEntry_.assign(record.entries.size(), 0);
    // Tokens that belong to no entry are skipped, and an entry that no token names keeps round 0.
    for (const RecordToken& token : recordTokens(record))
        if (token.entry && *token.entry < roundOfEntry_.size()) roundOfEntry_[*token.entry] = token.round;
    // The record is moved away here, so whatever is needed from it has to be read before this
    // call.
    task_.start(
        std::move(record), Nodes,
        [this](int doneTurns, int total) {
            // Three of 12 turns give 0.25; a total of zero counts as complete instead of being
            // divided by.
            progress_ = total > 0 ? qreal(doneTurns) / total : 1;
            emit progressChanged();
        },
        [this](const std::vector<search::TurnAnalysis>& turns) { finished(turns); });
}

void AnalysisModel::finished(const std::vector<search::TurnAnalysis>& turns) {
    beginResetModel();
    turns_ = turns;
    endResetModel();
    extent_ = 0;
    // The sign is dropped: evaluations of 120, -340 and 50 give an extent of 340.
    for (const search::TurnAnalysis& t : turns_) extent_ = std::max(extent_, std::abs(t.evaluation));
    running_ = false;
    done_ = true;
    progress_ = 1;
    emit progressChanged();
    emit stateChanged();
    // The marks go out last, when the model already reads as done, and turns with an empty mark
    // are announced too.
    for (const search::TurnAnalysis& t : turns_)
        emit turnMarked(static_cast<int>(t.entry), QString::fromStdString(t.mark));
}

// opened_ is left alone, so an opened record can still be analysed on the next screen.
void AnalysisModel::reset() {
    task_.cancel();
    clearReview(false);
    emit availableChanged();
}

// All fields are set before the state signals go out, so a slot never reads a half-cleared review.
// roundOfEntry_ may keep old rounds, because describe() returns early when there are no rows.
void AnalysisModel::clearReview(bool running) {
    beginResetModel();
    turns_.clear();
    endResetModel();
    running_ = running;
    done_ = false;
    progress_ = 0;
    extent_ = 0;
    currentEntry_ = -1;
    emit stateChanged();
    emit progressChanged();
    emit currentEntryChanged();
}

// Passing nullopt takes the record away. A review already started is not affected, since
// startRecord() got its own copy.
void AnalysisModel::setOpenedRecord(std::optional<GameRecord> record) {
    opened_ = std::move(record);
    emit availableChanged();
}

// The three lists for the graph follow the order of turns_, so one index means the same turn in
// each of them and in the rows.
QList<int> AnalysisModel::evaluations() const {
    QList<int> out;
    for (const search::TurnAnalysis& t : turns_) out.push_back(t.evaluation);
    return out;
}

QStringList AnalysisModel::marks() const {
    QStringList out;
    for (const search::TurnAnalysis& t : turns_) out.push_back(QString::fromStdString(t.mark));
    return out;
}

QList<int> AnalysisModel::entries() const {
    QList<int> out;
    for (const search::TurnAnalysis& t : turns_) out.push_back(static_cast<int>(t.entry));
    return out;
}

// An empty result means either that no turn was judged at this entry or that its turn has no mark.
QString AnalysisModel::markAt(int entry) const {
    for (const search::TurnAnalysis& t : turns_)
        if (static_cast<int>(t.entry) == entry) return QString::fromStdString(t.mark);
    return {};
}

QString AnalysisModel::describe(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    const search::TurnAnalysis& t = turns_[static_cast<std::size_t>(row)];
    // An entry beyond the known rounds is numbered by its row instead: row 4 becomes move 5.
    const int round = t.entry < roundOfEntry_.size() ? roundOfEntry_[t.entry] : row + 1;
    QString line = text(platform::qt::window_texts::MoveNumber).arg(round) + ": " +
                   QString::fromStdString(t.played + t.mark);
    if (!t.mark.empty())
        line += ", " + text(platform::qt::window_texts::BetterMove).arg(QString::fromStdString(t.best));
    return line;
}

void AnalysisModel::goToMove(int entry) {
    showEntry(entry);
    // Asked again for the same move: the replay may have gone elsewhere since.
    emit goToMoveRequested(entry);
}

void AnalysisModel::showEntry(int entry) {
    // A replay that reports back the entry goToMove() has just sent it to stops here, because
    // currentEntry_ already holds it.
    if (entry == currentEntry_) return;
    currentEntry_ = entry;
    emit currentEntryChanged();
}

} // namespace quarnix::app

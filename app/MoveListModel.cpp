/*
 * Lists a game record as rows, one per turn, and replays the positions between them. The game's
 * record comes in through followGame() and a file's through openRecord(); both go through show(),
 * which replaces the record and the rows together because each row's token holds an index into the
 * record's entries. show() leaves the marked row alone, so callers set it afterwards. Two flags
 * steer the rest: while opened_ is set, changes in the game are not followed, and reviewing_ marks
 * a look back at a finished game. The marked row is turned into a number of entries, from which
 * the board is rebuilt.
 */
#include "MoveListModel.h"

#include "RecordFaultText.h"
#include "platform/qt/WindowTexts.h"
#include "storage/AtomicFile.h"
#include "storage/SessionData.h"

#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <system_error>

namespace quarnix::app {

namespace {
// A game's record is a few kilobytes; a file far larger than any is no record to read.
constexpr std::size_t maxRecordBytes = 4 * 1024 * 1024;

// encodeName gives the bytes Qt itself would use for this file name, so the path names the same
// file as the QString.
std::filesystem::path pathOf(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString fromStd(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

MoveListModel::MoveListModel(platform::qt::GameModel* game, const std::filesystem::path& dataFolder,
                             QObject* parent)
    : QAbstractListModel(parent), game_(game) {
    // A name of its own for each start of the window, so that a save does not replace an earlier
    // game's record unasked.
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    // Only the name is made up here; the folder is created when a record is saved.
    filePath_ = QString::fromStdString((dataFolder / "records").string()) + "/game-" + stamp + ".record";
    connect(game_, &platform::qt::GameModel::recordChanged, this, &MoveListModel::followGame);
    // An opened record keeps canStep() true, so what happens in the game does not end its replay.
    // Both signals are sent because replaying is announced by stateChanged but shownOwners by
    // currentChanged.
    const auto gameStateChanged = [this] {
        // A new game or another screen ends a look back at the last one.
        if (!canStep()) reviewing_ = false;
        emit stateChanged();
        emit currentChanged();
    };
    connect(game_, &platform::qt::GameModel::overChanged, this, gameStateChanged);
    connect(game_, &platform::qt::GameModel::presentChanged, this, gameStateChanged);
    // language_ starts at −1, so this first call fills the texts before anything reads them.
    checkLanguage();
}

int MoveListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant MoveListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case TextRole:
        return fromStd(row.token.text);
    case RoundRole:
        return row.token.round;
    case ColumnRole:
        return row.token.column;
    case SeatRole:
        return row.seat;
    case MarkRole:
        return row.mark;
    case PassRole:
        // A row whose token has no entry stands for a seat that had no turn.
        return !row.token.entry.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> MoveListModel::roleNames() const {
    return {{TextRole, "text"}, {RoundRole, "round"}, {ColumnRole, "column"},
            {SeatRole, "seat"}, {MarkRole, "mark"},   {PassRole, "pass"}};
}

int MoveListModel::seats() const {
    return seatCount(record_.header.options.CountofPlayer);
}

void MoveListModel::followGame() {
    // Changes missed while a file's record is open are not lost: backToGame() calls this again,
    // and the whole record is read afresh from the game.
    if (opened_) return;
    const std::string text = game_->record().toStdString();
    const auto read = readRecord(text);
    // The game writes its own record; one that does not read back is listed as empty rather than
    // half.
    show(std::holds_alternative<GameRecord>(read) ? std::get<GameRecord>(read) : GameRecord{}, true);
    reviewing_ = false;
    // The last row is marked, or −1 when there are no rows.
    setCurrent(static_cast<int>(rows_.size()) - 1);
    emit stateChanged();
}

void MoveListModel::show(GameRecord record, bool keepMarks) {
    beginResetModel();
    record_ = std::move(record);
    std::vector<Row> before;
    // The old rows are kept aside only for their marks. Without keepMarks this stays empty, so no
    // new row finds a match and all start unmarked.
    if (keepMarks) before.swap(rows_);
    rows_.clear();
    const int seatsInGame = seats();
    for (const RecordToken& token : recordTokens(record_)) {
        // A seat leaving is no turn of the columns; the position after the next move shows it gone.
        if (token.entry && record_.entries[*token.entry].kind == RecordEntry::Kind::Out) continue;
        // A pass has no entry to name its seat, so the seat is counted on from the first column's:
        // with three seats, first seat 1 and column 2, it is (1 + 2) % 3 = 0.
        const int seat =
            token.entry ? record_.entries[*token.entry].seat : (firstSeat() + token.column) % seatsInGame;
        // A move that stays where it was keeps its mark.
        const std::size_t at = rows_.size();
        // Rows are compared by place: after an undo the remaining moves match and keep their
        // marks, while a different move played in the same place starts without one.
        const bool same =
            at < before.size() && before[at].token.text == token.text && before[at].seat == seat;
        rows_.push_back({token, seat, same ? before[at].mark : QString()});
    }
    endResetModel();
    emit recordShown();
}

void MoveListModel::setCurrent(int row) {
    current_ = row;
    emit currentChanged();
}

void MoveListModel::goTo(int row) {
    if (!canStep()) return;
    // With no rows both bounds are −1, so the range stays valid. Stepping past either end stays at
    // that end.
    row = std::clamp(row, -1, static_cast<int>(rows_.size()) - 1);
    if (!opened_ && !reviewing_) {
        reviewing_ = true;
        emit stateChanged();
    }
    setCurrent(row);
    setMessage({}, false);
}

void MoveListModel::backToGame() {
    if (opened_) {
        opened_ = false;
        // The opened record's marks are not the game's.
        show({}, false);
        // This works only because opened_ was cleared above; otherwise followGame() would return
        // at once.
        followGame();
    }
    reviewing_ = false;
    setCurrent(static_cast<int>(rows_.size()) - 1);
    emit stateChanged();
    setMessage({}, false);
}

// Converts the marked row to a count of entries, which differ because passes have no entry and
// departures have no row. With rows for entry 0, entry 1, a pass and entry 2, marking the pass
// (row 2) walks back to entry 1 and gives 2.
std::size_t MoveListModel::shownEntries() const {
    if (current_ < 0 || rows_.empty()) return 0;
    // The last move's position is the record's end, with any seat that left after it gone too.
    if (current_ + 1 >= static_cast<int>(rows_.size())) return record_.entries.size();
    // A seat without a turn changes nothing: the position is the one after the move before.
    for (int row = current_; row >= 0; --row)
        if (const auto& entry = rows_[static_cast<std::size_t>(row)].token.entry) return *entry + 1;
    return 0;
}

QList<int> MoveListModel::shownOwners() const {
    if (!replaying()) return {};
    // The position is played through from the record on each call; nothing is kept between calls,
    // and the game's own board is not touched.
    const MillBoard shown = positionAfter(record_, shownEntries());
    QList<int> owners;
    for (int point = 0; point < shown.FieldSize; ++point) owners.push_back(shown.Field[point][0]);
    return owners;
}

void MoveListModel::setFilePath(const QString& path) {
    if (path == filePath_) return;
    filePath_ = path;
    emit filePathChanged();
}

void MoveListModel::copyRecord() {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(fromStd(writeRecord(record_)));
    setMessage(say(platform::qt::window_texts::RecordCopied), false);
}

bool MoveListModel::saveRecord() {
    using namespace platform::qt::window_texts;
    const std::filesystem::path path = pathOf(filePath_);
    // Each failure below reports its reason and returns false through this one place.
    const auto refuse = [this](const QString& why) {
        setMessage(say(RecordNotSaved).arg(why), true);
        return false;
    };
    if (filePath_.trimmed().isEmpty()) return refuse(say(RecordFile) + "?");
    // Only a record gives way to a record: the field may name the saved game or any other file.
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        auto bytes = readFileContent(path, maxRecordBytes);
        // The whole file must read as a record. One that cannot be read counts as something else,
        // so it is not replaced either.
        const bool record = bytes && std::holds_alternative<GameRecord>(readRecord(
                                         {reinterpret_cast<const char*>(bytes->data()), bytes->size()}));
        if (!record) return refuse(say(NotARecordFile));
    }
    // The error is not looked at here: if the folder could not be made, the write below fails and
    // gives the message.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    const std::string text = writeRecord(record_);
    // The result holds a value only when writing failed.
    if (auto failed =
            replaceFileContent(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}))
        return refuse(fromStd(failed->message));
    setMessage(say(RecordSaved).arg(filePath_), false);
    return true;
}

// The file is read and checked completely before any state changes, so a refused file leaves the
// list, the marked row and a running replay as they were.
bool MoveListModel::openRecord() {
    using namespace platform::qt::window_texts;
    auto bytes = readFileContent(pathOf(filePath_), maxRecordBytes);
    if (!bytes) {
        setMessage(say(RecordUnreadable).arg(fromStd(bytes.error().message)), true);
        return false;
    }
    auto read = readRecord({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
    if (const auto* fault = std::get_if<RecordError>(&read)) {
        const int language = SessionData::LanguageNumber;
        setMessage(say(RecordRefused)
                       .arg(fault->line)
                       .arg(fault->column)
                       .arg(recordFaultText(fromStd(fault->reason), language)),
                   true);
        return false;
    }
    opened_ = true;
    reviewing_ = false;
    show(std::move(std::get<GameRecord>(read)), false);
    // An opened record starts before its first move, unlike the game's own, which is shown at its
    // last.
    setCurrent(-1);
    emit stateChanged();
    setMessage(say(RecordOpened).arg(QFileInfo(filePath_).fileName()), false);
    return true;
}

QString MoveListModel::moveName(int row) const {
    using namespace platform::qt::window_texts;
    // Any row outside the list, −1 included, is named as the start position.
    if (row < 0 || row >= rowCount()) return say(RecordStart);
    const Row& r = rows_[static_cast<std::size_t>(row)];
    const QString seat = say(r.seat == 0 ? WhiteSeat : r.seat == 1 ? BlackSeat : RedSeat);
    const QString move = r.token.entry ? fromStd(r.token.text) : say(NoTurn);
    // Seat and move are filled in together, so text in the seat's name cannot be taken for the
    // move's place marker.
    return say(MoveName).arg(r.token.round).arg(seat, move) + (r.mark.isEmpty() ? "" : " " + r.mark);
}

void MoveListModel::setMark(int row, const QString& mark) {
    if (row < 0 || row >= rowCount()) return;
    rows_[static_cast<std::size_t>(row)].mark = mark;
    // Only this row's mark is announced; a model reset would make views rebuild the whole list.
    emit dataChanged(index(row), index(row), {MarkRole});
}

// Gives −1 for an entry without a row, such as a seat leaving. setMark() ignores that value,
// whereas goTo() takes it as the start position.
int MoveListModel::rowOfEntry(int entry) const {
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].token.entry && *rows_[row].token.entry == static_cast<std::size_t>(entry))
            return static_cast<int>(row);
    return -1;
}

// Both values are set before the one signal, so a listener does not see a new text with the old
// error flag.
void MoveListModel::setMessage(const QString& text, bool error) {
    message_ = text;
    messageIsError_ = error;
    emit messageChanged();
}

QString MoveListModel::say(const platform::qt::WindowText& text) const {
    // A string_view need not end in a null character, so its length is passed on explicitly.
    const std::string_view s = platform::qt::inLanguage(text, SessionData::LanguageNumber);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Returns at once when the language is unchanged, so repeated calls cost little. A message already
// on show keeps the language it was written in; only the fixed texts are rebuilt.
void MoveListModel::checkLanguage() {
    if (language_ == SessionData::LanguageNumber) return;
    language_ = SessionData::LanguageNumber;
    using namespace platform::qt::window_texts;
    texts_ = {{"moves", say(Moves)},
              {"moveList", say(MoveListName)},
              {"noMoves", say(NoMovesYet)},
              {"first", say(FirstPosition)},
              {"previous", say(PreviousMove)},
              {"next", say(NextMove)},
              {"last", say(LastPosition)},
              {"backToGame", say(BackToGame)},
              {"review", say(ReviewGame)},
              {"copy", say(CopyRecord)},
              {"copyName", say(CopyRecordName)},
              {"save", say(SaveRecord)},
              {"saveName", say(SaveRecordName)},
              {"open", say(OpenRecord)},
              {"openName", say(OpenRecordName)},
              {"file", say(RecordFile)},
              {"start", say(RecordStart)}};
    emit textsChanged();
}

} // namespace quarnix::app

// The record every game keeps of itself: its moves as the rules see them, taken off again by undo,
// and kept beside the saved game so that a continued game goes on with its whole record.
#include "game/Main.h"
#include "platform/Platform.h"
#include "storage/AtomicFile.h"
#include "storage/SavedGame.h"
#include "storage/SessionData.h"

#include <chrono>
#include <ctime>

namespace quarnix {

namespace {

std::filesystem::path recordPath() {
    auto path = savedGamePath(platform::engine().device().dataFolder());
    return path.replace_extension(".record");
}

std::string today() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y.%m.%d", &parts);
    return text;
}

} // namespace

void Main::beginRecord() {
    recordEntries_.clear();
    recordStart_.reset();
    recordDate_ = today();
    bool empty = true;
    for (int point = 0; point < FieldSize; ++point) empty = empty && Field[point][0] == -1;
    if (!empty) recordStart_ = startPositionOf(*this, Playerturn < 0 ? RealPlayerTurn : Playerturn);
}

RecordHeader Main::recordHeader() const {
    RecordHeader h;
    h.options = ruleOptions();
    h.options.CountofPlayer = seatCount(SessionData::CountofPlayer);
    h.pieces = PlayerStones;
    for (int seat = 0; seat < h.options.CountofPlayer; ++seat) {
        h.players[seat] = seatName(seat);
        // Every device of a room writes the same record: the level of a computer seat is the
        // master's business, and a person is a person wherever they sit.
        if (!isComputerSeat(seat))
            h.levels[seat] = "person";
        else if (SessionData::onlinegame)
            h.levels[seat] = "computer";
        else if (const auto& opponent = AIOpponent[seat == AI1PlayerNumber ? 0 : 1])
            h.levels[seat] = std::to_string(opponent->Difficulty());
    }
    h.date = recordDate_;
    h.result = recordResult_;
    h.reason = recordReason_;
    return h;
}

GameRecord Main::record() const {
    return {recordHeader(), recordStart_, recordEntries_};
}

std::string Main::recordText() const {
    return writeRecord(record());
}

MillBoard Main::positionAfterMove(std::size_t entries) const {
    return positionAfter(record(), entries);
}

void Main::recordMove(const Move& move) {
    if (recording()) recordEntries_.push_back({RecordEntry::Kind::Turn, move.seat, move, {}, 0, 0});
}

void Main::recordRemoval(const Move& removal) {
    if (!recording()) return;
    // A seat's pieces leaving the board after it is out are not its opponent's removals: the record
    // notes the seat leaving once (recordSeatOut).
    if (clearingSeat_ >= 0) return;
    for (std::size_t i = recordEntries_.size(); i-- > 0;) {
        if (recordEntries_[i].kind != RecordEntry::Kind::Turn) continue;
        if (recordEntries_[i].removals.size() < MaxRemovalsPerTurn)
            recordEntries_[i].removals.push_back(removal);
        return;
    }
}

void Main::recordSeatOut(int seat) {
    if (!recording()) return;
    // A seat goes out once; its pieces leaving the board later say nothing new.
    for (const RecordEntry& entry : recordEntries_)
        if (entry.kind == RecordEntry::Kind::Out && entry.seat == seat) return;
    const RecordEntry out{RecordEntry::Kind::Out, seat, {}, {}, 0, 0};
    // A seat that goes out between a move and its removal phase is gone before the mover chooses
    // whom to rob: the record says so by putting it before that move, whose removals follow it.
    // Once a removal of that move is made, the seat went out during or after it.
    const bool beforeRemovals = removalPending_ && !recordEntries_.empty() &&
                                recordEntries_.back().kind == RecordEntry::Kind::Turn &&
                                recordEntries_.back().removals.empty();
    if (beforeRemovals)
        recordEntries_.insert(recordEntries_.end() - 1, out);
    else
        recordEntries_.push_back(out);
}

void Main::unrecordLastMove() {
    const auto last = record().lastTurn();
    if (last) recordEntries_.resize(*last);
}

void Main::recordEnd(std::string result, std::string reason) {
    recordResult_ = std::move(result);
    recordReason_ = std::move(reason);
}

void Main::saveRecord() {
    const std::string text = recordText();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (auto error = replaceFileContent(recordPath(), {bytes, text.size()}))
        logError("game record not written: " + error->message);
}

void Main::deleteRecord() {
    std::error_code ignored;
    std::filesystem::remove(recordPath(), ignored);
}

void Main::resumeRecord() {
    beginRecord();
    auto bytes = readFileContent(recordPath(), maxRecordFileSize);
    if (!bytes) return;
    const auto read = readRecord({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
    const auto* kept = std::get_if<GameRecord>(&read);
    // A record of another game, or of an earlier turn of this one, does not fit: the game goes on
    // from its saved position, which the new record says it starts from.
    if (!kept || kept->header.options.board != SessionData::Field || kept->header.pieces != PlayerStones ||
        kept->header.options.CountofPlayer != seatCount(SessionData::CountofPlayer))
        return;
    const std::string recorded = positionKey(positionAfter(*kept, kept->entries.size()));
    if (recorded != positionKey(*this)) {
        // Saved in the pause while the pieces of a seat that is out waited to leave the board: the
        // record has them gone. Where that is all that differs, they leave now.
        std::array<bool, 3> out{};
        for (const RecordEntry& entry : kept->entries)
            if (entry.kind == RecordEntry::Kind::Out) out[static_cast<std::size_t>(entry.seat)] = true;
        if (recorded != positionKeyWithout(*this, out)) return;
        for (int seat = 0; seat < 3; ++seat)
            if (out[static_cast<std::size_t>(seat)]) RemoveAllStrones(seat);
    }
    recordStart_ = kept->start;
    recordEntries_ = kept->entries;
    recordDate_ = kept->header.date;
}

} // namespace quarnix

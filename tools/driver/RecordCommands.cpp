// The game's record as text: printing the open game's, and replaying one into a new game between
// people on this device.
#include "Driver.h"

#include "game/BoardControl.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "storage/AtomicFile.h"
#include "storage/SessionData.h"

namespace quarnix::tools {

namespace {

GameRecord checkedRecord(const std::string& file) {
    auto bytes = readFileContent(file, Main::maxRecordFileSize);
    if (!bytes) throw CommandError("cannot read " + file + ": " + bytes.error().message);
    auto read = readRecord({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
    if (const auto* error = std::get_if<RecordError>(&read))
        throw CommandError("line " + std::to_string(error->line) + ", column " +
                           std::to_string(error->column) + ": " + error->reason);
    GameRecord record = std::get<GameRecord>(std::move(read));
    // The game screen always starts from the empty board.
    if (record.start) throw CommandError("a record that starts from a position cannot be replayed here");
    return record;
}

// The settings under which a new game is the record's game, played by people on this device.
void useRecordSettings(const RecordHeader& h) {
    const bool tenPieces = h.pieces == 10;
    if (piecesPerSeat(h.options.board, h.options.CountofPlayer, tenPieces, h.pieces) != h.pieces)
        throw CommandError("board " + std::to_string(h.options.board) + " is not played with " +
                           std::to_string(h.pieces) + " pieces");
    using S = SessionData;
    S::Field = h.options.board;
    S::CountofPlayer = h.options.CountofPlayer;
    S::CountOfRealPlayers = h.options.CountofPlayer;
    S::TenPiecesMill = tenPieces;
    S::MorabarabaMillPieces = h.options.board == 4 ? h.pieces : S::MorabarabaMillPieces;
    S::Jump = h.options.Jump;
    S::MultiSteal = h.options.MultiSteal;
    // Online, every board that has multi-removal plays with it: here the setting says so.
    S::MorabarabaMultiSteal = h.options.MorabarabaMultiSteal || h.options.onlinegame;
    S::CrackMills = h.options.CrackMills;
    S::FairPlay = h.options.FairPlay;
    S::onlinegame = false;
    S::ReturnGame = false;
    S::StartPlayer = 0;
    for (int seat = 0; seat < 3; ++seat)
        S::PlayerNames[seat] =
            seat < h.options.CountofPlayer ? std::optional<std::string>(h.players[seat]) : std::nullopt;
}

void waitFor(Driver& driver, const std::function<bool()>& until, const RecordEntry& entry) {
    // A turn comes after the pause between turns; a few seconds are far more than any pause.
    if (!driver.pace(platform::Millis(5000), until))
        throw CommandError("the game did not come to the move at line " + std::to_string(entry.line) +
                           ", column " + std::to_string(entry.column));
}

void tap(Driver& driver, Main& main, int point) {
    main.widgets.find<platform::Button>(widgets::pointButton(point))->onClick();
    driver.platform.runDue();
}

void replay(Driver& driver, const GameRecord& record) {
    for (const RecordEntry& entry : record.entries) {
        // The game clears the pieces of a seat that is out by itself.
        if (entry.kind == RecordEntry::Kind::Out) continue;
        Main& main = driver.requireGame();
        waitFor(
            driver, [&] { return main.Playerturn == entry.seat && !main.boardControl.CanSteal; }, entry);
        if (entry.move.kind != MoveKind::Placement) tap(driver, main, entry.move.from);
        tap(driver, main, entry.move.to);
        for (const Move& removal : entry.removals) {
            waitFor(
                driver, [&] { return main.boardControl.CanSteal; }, entry);
            tap(driver, main, removal.from);
        }
    }
}

} // namespace

void registerRecordCommands(Driver& driver) {
    driver.add("record", [&driver](const Command&) {
        return Json{{"record", driver.requireGame().recordText()}};
    });
    driver.add("load-record", [&driver](const Command& c) {
        const GameRecord record = checkedRecord(c.tail(1));
        useRecordSettings(record.header);
        driver.platform.loadScreen("Game");
        driver.platform.runDue();
        replay(driver, record);
        Main& main = driver.requireGame();
        return Json{{"entries", main.record().entries.size()}, {"record", main.recordText()}};
    });
}

} // namespace quarnix::tools

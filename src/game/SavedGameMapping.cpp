/*
 * Converts the live game to a storable record and back, so that a game can be continued later. On
 * saving, recordOf gathers values from Main, its board control, the computer opponents and the
 * static SessionData, and the encoded record goes to the file. On loading, the bytes are read,
 * decoded and checked, and then a fixed series of restore steps writes them back into those same
 * places. The order of the steps matters: some read what earlier ones have set, and the board is
 * configured before its saved contents are copied in.
 */
#include "game/BoardControl.h"
#include "game/Gamelanguage.h"
#include "game/Main.h"
#include "platform/Platform.h"
#include "storage/AtomicFile.h"
#include "storage/GameLibrary.h"
#include "storage/PrivateFile.h"
#include "storage/SavedGame.h"
#include "storage/SessionData.h"

#include <algorithm>
#include <filesystem>

// The mapping between a game and its saved-game record: what is written at every turn, and the
// steps that put a game back together from a checked record.
namespace quarnix {

namespace {

// Saving and loading both ask here, so they agree on one file in the device's data folder.
std::filesystem::path savedGamePath() {
    return quarnix::savedGamePath(platform::engine().device().dataFolder());
}

// The caller must keep count within N, as nothing here checks it. Without a count the whole array
// is copied.
template <std::size_t N>
std::vector<std::int32_t> copyOf(const std::array<int, N>& values, std::size_t count = N) {
    return {values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count)};
}

// Copies only as many values as both sides have. Two values for a three-seat array leave the third
// seat as it was, and surplus values are ignored.
template <std::size_t N> void copyInto(std::array<int, N>& target, const std::vector<std::int32_t>& values) {
    std::copy_n(values.begin(), std::min(values.size(), N), target.begin());
}

// The points are laid out one after another, two values each, so point 5 lands at indexes 10 and
// 11. Only the first rows points are written, and rows must not exceed the size of the field.
Int32Grid gridOf(const FieldGrid& field, int rows) {
    Int32Grid grid{rows, 2, {}};
    for (int point = 0; point < rows; ++point)
        grid.values.insert(grid.values.end(), field[point].begin(), field[point].end());
    return grid;
}

// The reverse of gridOf. Points beyond the saved rows keep -1, which replayPieces reads as an
// empty point, and rows beyond the field are ignored. The grid must hold two values for each row
// it claims.
FieldGrid fieldGridOf(const Int32Grid& grid) {
    FieldGrid field;
    for (auto& row : field) row = {-1, -1};
    for (std::size_t point = 0; point < static_cast<std::size_t>(grid.rows) && point < field.size(); ++point)
        field[point] = {grid.values[2 * point], grid.values[2 * point + 1]};
    return field;
}

// Keeps the order of the actions and of the removals within each. The values are matched by
// position, so a change to either struct's member order has to be followed here and in actionsOf.
std::vector<ActionRecord> actionRecordsOf(const std::vector<Main::Actions>& actions) {
    std::vector<ActionRecord> records;
    for (const Main::Actions& action : actions) {
        ActionRecord record{action.StoneNumber, action.from, action.playernumber, {}};
        for (const auto& removal : action.stealedstones)
            record.stealedstones.push_back(
                {removal.stealedStone, removal.stealedfrom, removal.steaedfromPlayer});
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<Main::Actions> actionsOf(const std::vector<ActionRecord>& records) {
    std::vector<Main::Actions> actions;
    for (const ActionRecord& record : records) {
        Main::Actions action{record.StoneNumber, record.from, record.playernumber, {}};
        for (const StealedRecord& removal : record.stealedstones)
            action.stealedstones.push_back(
                {removal.stealedStone, removal.stealedfrom, removal.steaedfromPlayer});
        actions.push_back(std::move(action));
    }
    return actions;
}

// A game without this opponent yields 0, so the record has both entries whoever is playing.
int piecesToPlace(const Main& main, int opponent) {
    const auto& ai = main.AIOpponent[static_cast<std::size_t>(opponent)];
    return ai ? ai->PiecesToPlace_() : 0;
}

// Only reads the game. Names and reasons are taken from the labels on screen, so what is saved is
// the text shown at that moment.
SaveGameRecord recordOf(Main& main) {
    const int rows = main.FieldSize;
    SaveGameRecord record;
    record.CountOfPlayer = SessionData::CountofPlayer;
    record.AIsPiecestoPlace = {piecesToPlace(main, 0), piecesToPlace(main, 1)};
    record.Player = SessionData::CountOfRealPlayers;
    record.PlayerPiecesToPlace = copyOf(main.boardControl.stonesToPlacePlayer);
    record.PlayerMills = copyOf(main.PlayerMills);
    record.StonesSet = copyOf(main.StonesSet);
    record.CurentPlayerStones = copyOf(main.CurrentPlayerStones);
    record.AI1PlayerNumber = main.AI1PlayerNumber;
    record.AI2PlayerNumber = main.AI2PlayerNumber;
    record.Player1Name = main.labelText(Main::nameBar(0).name);
    record.Player2Name = main.labelText(Main::nameBar(1).name);
    record.Player3Name = main.labelText(Main::nameBar(2).name);
    record.Player1DaedReason = main.labelText(Main::nameBar(0).reason);
    record.Player2DaedReason = main.labelText(Main::nameBar(1).reason);
    record.Player3DaedReason = main.labelText(Main::nameBar(2).reason);
    record.Field = gridOf(main.Field, rows);
    record.StonePos = copyOf(main.stonePos);
    // Saved in the pause between two turns, the file names the seat about to move.
    record.PlayerTurn = main.Playerturn < 0 ? main.RealPlayerTurn : main.Playerturn;
    record.FieldNumber = SessionData::Field;
    record.FairPlay = SessionData::FairPlay;
    record.MultiSteal = SessionData::MultiSteal;
    record.CrackMills = SessionData::CrackMills;
    record.DrawIn = main.drawIn;
    record.PlayerPlayerNumber = main.boardControl.myPlayerNumber;
    // Two entries per point of the current board are kept: a board of 24 points saves the first 48
    // and leaves the rest of the array out.
    record.StealedStones = copyOf(main.StealedStones, 2 * static_cast<std::size_t>(rows));
    record.CountOfStealedStones = main.CountOfStealedStones;
    for (const FieldGrid& round : main.OldRounds) record.oldFields.push_back(gridOf(round, rows));

    // Only the first opponent's plan is kept. The pointer is null when there is no such opponent
    // or it has no plan, and a single 0 is then written in its place below.
    const std::vector<int>* plan = main.AIOpponent[0] ? main.AIOpponent[0]->planMemory() : nullptr;
    std::vector<std::optional<std::string>> names(SessionData::PlayerNames.begin(),
                                                  SessionData::PlayerNames.end());
    // These entries are told apart by position, so their order must not change. The earlier rounds
    // are already in oldFields, and SameAsOldFields takes their slot here.
    record.additionals = {
        main.PlayerStones,
        SessionData::Jump,
        actionRecordsOf(main.UndoActions),
        SessionData::MorabarabaMultiSteal,
        SessionData::Difficulty(),
        SameAsOldFields{},
        main.RoundWithoutMills,
        plan ? *plan : std::vector<std::int32_t>{0},
        std::move(names),
    };
    return record;
}

// The saved count wins over the one today's options give (ten pieces, Morabaraba pieces), and the
// supply shows that many pieces per seat.
void useSavedPieceCount(Main& main, int pieces) {
    // restoreBoard has set the saved count before ConfigurateField, so this goes on only if that
    // call changed it.
    if (main.PlayerStones == pieces) return;
    main.PlayerStones = pieces;
    main.showPiecesInUse();
}

// The counts and seat numbers go to Main in any case, but to an opponent only if it exists.
void restoreSeats(Main& main, const SaveGameRecord& saved) {
    SessionData::CountofPlayer = saved.CountOfPlayer;
    for (std::size_t i = 0; i < 2; ++i)
        if (main.AIOpponent[i]) main.AIOpponent[i]->setPiecesToPlace_(saved.AIsPiecestoPlace[i]);
    SessionData::CountOfRealPlayers = saved.Player;
    main.AI1PlayerNumber = saved.AI1PlayerNumber;
    if (main.AIOpponent[0]) main.AIOpponent[0]->setMyPlayerNumber_(saved.AI1PlayerNumber);
    main.AI2PlayerNumber = saved.AI2PlayerNumber;
    if (main.AIOpponent[1]) main.AIOpponent[1]->setMyPlayerNumber_(saved.AI2PlayerNumber);
}

// Names pass through translateName for the current language, while reasons are shown exactly as
// saved. An absent text becomes an empty label.
void restoreNameBars(Main& main, const SaveGameRecord& saved) {
    const std::optional<std::string>* names[] = {&saved.Player1Name, &saved.Player2Name, &saved.Player3Name};
    const std::optional<std::string>* reasons[] = {&saved.Player1DaedReason, &saved.Player2DaedReason,
                                                   &saved.Player3DaedReason};
    for (int seat = 0; seat < 3; ++seat)
        main.setLabel(Main::nameBar(seat).name,
                      translateName(names[seat]->value_or(""), main.texts, main.lang()));
    for (int seat = 0; seat < 3; ++seat)
        main.setLabel(Main::nameBar(seat).reason, reasons[seat]->value_or(""));
}

// Runs before restoreBoard, so these settings are in place when ConfigurateField is called. The
// turn can be taken as it stands, because recordOf replaces a negative one with RealPlayerTurn.
void restoreRules(Main& main, const SaveGameRecord& saved) {
    main.Playerturn = saved.PlayerTurn;
    SessionData::Field = saved.FieldNumber;
    SessionData::FairPlay = saved.FairPlay;
    SessionData::MultiSteal = saved.MultiSteal;
    SessionData::CrackMills = saved.CrackMills;
    main.drawIn = saved.DrawIn;
}

void restoreBoard(Main& main, const SavedGameContent& content) {
    const SaveGameRecord& saved = *content.record;
    if (content.playerStones) main.PlayerStones = *content.playerStones;
    if (content.jump) SessionData::Jump = *content.jump;
    if (content.undoActions) main.UndoActions = actionsOf(*content.undoActions);
    // Has to come before the copies below, so that the saved mills, stones and field have the last
    // word over anything it sets up.
    main.ConfigurateField();
    if (content.playerStones) useSavedPieceCount(main, *content.playerStones);
    copyInto(main.PlayerMills, saved.PlayerMills);
    copyInto(main.StonesSet, saved.StonesSet);
    copyInto(main.CurrentPlayerStones, saved.CurentPlayerStones);
    main.Field = fieldGridOf(saved.Field);
    copyInto(main.stonePos, saved.StonePos);
    // Starts from the current counts, so a seat the saved list doesn't reach keeps its own number.
    std::array<int, 3> toPlace = main.boardControl.stonesToPlacePlayer;
    copyInto(toPlace, saved.PlayerPiecesToPlace);
    main.boardControl.restore(saved.PlayerPlayerNumber, toPlace);
    copyInto(main.StealedStones, saved.StealedStones);
}

// Each entry is optional, and an absent one leaves the current value alone.
void restoreLaterEntries(Main& main, const SavedGameContent& content) {
    if (content.morabarabaMultiSteal) SessionData::MorabarabaMultiSteal = *content.morabarabaMultiSteal;
    // Comes before the plan memory, whose condition reads the level back: at 3 the plan is
    // skipped, at 4 it is handed over.
    if (content.difficulty) SessionData::setDifficulty(*content.difficulty);
    if (content.oldRounds) {
        // An entry that is present but has no rounds therefore empties the history, while an
        // absent one keeps it.
        main.OldRounds.clear();
        for (const Int32Grid& grid : *content.oldRounds) main.OldRounds.push_back(fieldGridOf(grid));
    }
    if (content.roundWithoutMills) main.RoundWithoutMills = *content.roundWithoutMills;
    // The plan memory only means something to the engine that wrote it, at the level it played.
    if (content.secondStones && SessionData::Difficulty() > 3 && main.AIOpponent[0])
        main.AIOpponent[0]->restorePlanMemory(*content.secondStones);
    // Expects a name slot for each of the three seats.
    if (content.playerNames)
        for (std::size_t seat = 0; seat < 3; ++seat)
            SessionData::PlayerNames[seat] = (*content.playerNames)[seat];
    // Names saved as null clear all seats, unlike an absent entry, which changes nothing.
    if (content.nullPlayerNames) SessionData::PlayerNames = {};
}

// The restored pieces glide from the supply to their points, and the removed ones off the board.
void replayPieces(Main& main, const SaveGameRecord& saved) {
    // Needs the field already restored. The first value of a point is -1 when it is empty;
    // otherwise both values go to SetStoneTo, the second one first.
    for (int point = 0; point < main.FieldSize; ++point) {
        const auto& cell = main.Field[static_cast<std::size_t>(point)];
        if (cell[0] != -1) main.SetStoneTo(cell[1], point, cell[0], false, true);
    }
    main.CountOfStealedStones = saved.CountOfStealedStones;
    for (int i = 0; i < main.CountOfStealedStones; ++i)
        main.StealStone(main.StealedStones[static_cast<std::size_t>(i)], false, true);
}

// The first opponent gets 1 up to level 4 and 2 from level 5, so the saved difficulty must be
// restored by now. The second gets 2 at every level.
void setUpOpponents(Main& main) {
    if (main.AIOpponent[0]) main.AIOpponent[0]->Setup(SessionData::Difficulty() > 4 ? 2 : 1);
    if (main.AIOpponent[1]) main.AIOpponent[1]->Setup(2);
}

// Nothing is rolled back if a step throws: the game stays partly restored, and LoadGame removes
// the file and opens the menu.
void restore(Main& main, const SavedGameContent& content) {
    restoreSeats(main, *content.record);
    restoreNameBars(main, *content.record);
    restoreRules(main, *content.record);
    restoreBoard(main, content);
    restoreLaterEntries(main, content);
    replayPieces(main, *content.record);
    setUpOpponents(main);
}

} // namespace

// An error returned by encoding or writing and an exception both end in the log, so a failed save
// doesn't stop the game. saveRecord runs only once the file has been written.
void Main::SaveGame() {
    try {
        auto bytes = encodeSavedGame(recordOf(*this));
        std::optional<nrbf::Error> error;
        if (!bytes)
            error = bytes.error();
        else
            error = replaceFileContent(savedGamePath(), *bytes);
        if (error)
            logError("saved game not written: " + error->message);
        else
            saveRecord();
    } catch (const std::exception& error) {
        logError(std::string("saved game not written: ") + error.what());
    }
}

// A file that cannot be opened is left alone; one that cannot be restored is removed, and so is
// what is no file of ours at all (a link, a FIFO, a device) or far larger than any game writes: it
// can never be continued, and the menu would offer it for ever. Either way the player is back in the
// menu. Everything is checked before anything is restored.
void Main::LoadGame() {
    using Outcome = PrivateFileContent::Outcome;
    // Stays true for the whole load, and both ways out reset it before any change to the menu.
    StartContinueGame = true;
    PrivateFileContent bytes = readPrivateFile(savedGamePath(), maxStoredFileSize);
    // An outcome named in neither branch below goes to the menu without a log entry.
    if (!bytes) {
        StartContinueGame = false;
        if (bytes.outcome == Outcome::NotAFile || bytes.outcome == Outcome::TooLarge) {
            // A folder is not ours to empty; the menu does not offer it, as it is no file.
            const bool removed = removeFileEntry(savedGamePath());
            logError((removed ? "saved game removed: " : "saved game left where it is: ") + bytes.reason);
        } else if (bytes.outcome == Outcome::Unreadable) {
            logError("saved game not loaded: " + bytes.reason);
        }
        openScreen("Menu");
        return;
    }
    // Collects a decoding error, a failed check or an exception, so that all three share the
    // single exit below.
    std::optional<nrbf::Error> failure;
    try {
        auto record = decodeSavedGame(bytes.bytes);
        // A decoding error is passed on as the content's error, and checkSavedGame sees only a
        // record that was decoded.
        auto content = record ? checkSavedGame(*record) : nrbf::Expected<SavedGameContent>(record.error());
        if (content)
            restore(*this, *content);
        else
            failure = content.error();
    } catch (const std::exception& error) {
        failure = nrbf::Error{error.what()};
    }
    StartContinueGame = false;
    if (failure) {
        logError("saved game removed: " + failure->message);
        deleteSavedGame();
        openScreen("Menu");
    }
}

} // namespace quarnix

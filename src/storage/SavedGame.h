#pragma once

#include "storage/SettingsFile.h"
#include "storage/nrbf/Access.h"
#include "storage/nrbf/Error.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace quarnix {

inline constexpr std::string_view savedGameFileName = "Gamedata.dat";

using nrbf::Int32Grid;

// The undo records as the file holds them (the classes Main+Actions and Main+Actions+stealed).
struct StealedRecord {
    std::int32_t stealedStone = 0;
    std::int32_t stealedfrom = 0;
    std::int32_t steaedfromPlayer = 0;
    bool operator==(const StealedRecord&) const = default;
};
struct ActionRecord {
    std::int32_t StoneNumber = 0;
    std::int32_t from = 0;
    std::int32_t playernumber = 0;
    std::vector<StealedRecord> stealedstones;
    bool operator==(const ActionRecord&) const = default;
};

// Entry 5 of `additionals` is the very list object of member `oldFields`, not a copy of it.
struct SameAsOldFields {
    bool operator==(const SameAsOldFields&) const = default;
};

// An entry of the saved game's `additionals`, told apart by what it holds.
using GameEntry = std::variant<std::monostate, bool, std::int32_t, std::string, std::vector<ActionRecord>,
                               std::vector<Int32Grid>, SameAsOldFields, std::vector<std::int32_t>,
                               std::vector<std::optional<std::string>>, OtherEntry>;

// The record `SaveGameData` of the saved-game file, member for member.
struct SaveGameRecord {
    std::int32_t CountOfPlayer = 0;
    std::vector<std::int32_t> AIsPiecestoPlace;
    std::int32_t Player = 0;
    std::vector<std::int32_t> PlayerPiecesToPlace;
    std::vector<std::int32_t> PlayerMills;
    std::vector<std::int32_t> StonesSet;
    std::vector<std::int32_t> CurentPlayerStones;
    std::int32_t AI1PlayerNumber = 0;
    std::int32_t AI2PlayerNumber = 0;
    std::optional<std::string> Player1Name;
    std::optional<std::string> Player2Name;
    std::optional<std::string> Player3Name;
    std::optional<std::string> Player1DaedReason;
    std::optional<std::string> Player2DaedReason;
    std::optional<std::string> Player3DaedReason;
    Int32Grid Field;
    std::vector<std::int32_t> StonePos;
    std::int32_t PlayerTurn = 0;
    std::int32_t FieldNumber = 0;
    bool FairPlay = true;
    bool MultiSteal = true;
    bool CrackMills = false;
    std::int32_t DrawIn = 0;
    std::int32_t PlayerPlayerNumber = 0;
    std::vector<std::int32_t> StealedStones;
    std::int32_t CountOfStealedStones = 0;
    std::vector<Int32Grid> oldFields;
    std::vector<GameEntry> additionals;

    bool operator==(const SaveGameRecord&) const = default;
};

nrbf::Expected<std::vector<std::uint8_t>> encodeSavedGame(const SaveGameRecord& record);
// Fails on anything the platform's reader would refuse for these classes: another root class, a
// member missing or of another type, a null array, list or undo record.
nrbf::Expected<SaveGameRecord> decodeSavedGame(std::span<const std::uint8_t> bytes);

// The checked content of a saved game, ready to be restored: every array has the length of its
// board, every seat, point and piece number is in range, and each entry present has its type.
struct SavedGameContent {
    const SaveGameRecord* record = nullptr;
    std::int32_t fieldSize = 0;
    std::optional<std::int32_t> playerStones;                             // entry 0
    std::optional<bool> jump;                                             // entry 1
    const std::vector<ActionRecord>* undoActions = nullptr;               // entry 2
    std::optional<bool> morabarabaMultiSteal;                             // entry 3
    std::optional<std::int32_t> difficulty;                               // entry 4
    const std::vector<Int32Grid>* oldRounds = nullptr;                    // entry 5
    std::optional<std::int32_t> roundWithoutMills;                        // entry 6
    const std::vector<std::int32_t>* secondStones = nullptr;              // entry 7
    const std::vector<std::optional<std::string>>* playerNames = nullptr; // entry 8
    bool nullPlayerNames = false;                                         // entry 8 is null
};
nrbf::Expected<SavedGameContent> checkSavedGame(const SaveGameRecord& record);

// Where the saved game lives in a data folder: the one place that names the file.
std::filesystem::path savedGamePath(const std::string& dataFolder);

} // namespace quarnix

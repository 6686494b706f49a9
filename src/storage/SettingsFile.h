#pragma once

#include "storage/nrbf/Error.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace quarnix {

inline constexpr std::string_view settingsFileName = "data.dat";

// An entry of the settings list that is neither null, Boolean, Int32 nor a string.
struct OtherEntry {
    bool operator==(const OtherEntry&) const = default;
};
using SettingsEntry = std::variant<std::monostate, bool, std::int32_t, std::string, OtherEntry>;

// The record `SaveData` of the settings file: the oldest settings as members, every later one as
// an entry of `additionals`, so that files of earlier versions, with shorter lists, still load.
struct SaveDataRecord {
    bool ConnectedToGoogle = false;
    std::int32_t LanguageNumber = 0;
    std::int32_t Field = 0;
    std::optional<std::string> PlayerName = std::string();
    std::optional<std::string> OnlinePlayerName = std::string();
    bool FairPlay = true;
    std::optional<std::string> AI1Name;
    std::optional<std::string> AI2Name;
    std::vector<SettingsEntry> additionals;

    bool operator==(const SaveDataRecord&) const = default;
};

nrbf::Expected<std::vector<std::uint8_t>> encodeSettings(const SaveDataRecord& record);
nrbf::Expected<SaveDataRecord> decodeSettings(std::span<const std::uint8_t> bytes);

// The stored subset of SessionData, all eleven entries.
SaveDataRecord settingsFromSessionData();
// Copies the record into SessionData in the file's order. A list without entry 0, one that ends
// after entry 4, or an entry of the wrong type is an error; what came before it stays copied.
std::optional<nrbf::Error> copyIntoSessionData(const SaveDataRecord& record);

// What reading the settings file came to.
struct SettingsReadOutcome {
    enum class Kind { Loaded, Missing, Unreadable, Broken } kind = Kind::Loaded;
    std::string reason; // for Unreadable and Broken
};

// ReadData on the file of the given folder: no file, or one that cannot be read, is a first start;
// a broken one, or a link or special file in its place, is deleted and is a first start too.
SettingsReadOutcome readSettingsFile(const std::filesystem::path& folder);
// SaveData into the given folder; the reason when the file could not be written (the old one stays).
std::optional<nrbf::Error> writeSettingsFile(const std::filesystem::path& folder);

} // namespace quarnix

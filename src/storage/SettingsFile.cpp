/*
 * Moves the settings between SessionData and a serialized object graph kept in one file of the
 * data folder. Saving gathers a SaveDataRecord from the session, encodes it and replaces the file;
 * loading reads the bytes, decodes a record and copies it into the session. Eight settings are
 * named members of the root class, while the rest sit in a list where position alone tells them
 * apart, so the saving and loading sides must agree on its order. Format errors are thrown inside
 * and handed to callers as returned errors.
 */
#include "storage/SettingsFile.h"

#include "storage/AtomicFile.h"
#include "storage/GameLibrary.h"
#include "storage/PrivateFile.h"
#include "storage/SavedGame.h"
#include "storage/SessionData.h"
#include "storage/nrbf/Access.h"
#include "storage/nrbf/Builder.h"
#include "storage/nrbf/GenericList.h"
#include "storage/nrbf/Reader.h"
#include "storage/nrbf/Writer.h"

namespace quarnix {

namespace {

using namespace nrbf;

// Names both the declared type of the list member and the list object written for it, so the two
// cannot drift apart.
const std::string objectListClass = listClassName("System.Object", platformLibrary);

// The order here is the order in which encodeSettings must pass the values, since those carry no
// names of their own.
std::vector<MemberDefinition> saveDataMembers() {
    auto boolean = TypeInfo::primitiveOf(PrimitiveType::Boolean);
    auto int32 = TypeInfo::primitiveOf(PrimitiveType::Int32);
    auto string = TypeInfo::of(BinaryType::String);
    return {
        {"ConnectedToGoogle", boolean},
        {"LanguageNumber", int32},
        {"Field", int32},
        {"PlayerName", string},
        {"OnlinePlayerName", string},
        {"FairPlay", boolean},
        {"AI1Name", string},
        {"AI2Name", string},
        {"additionals", TypeInfo::systemClass(objectListClass)},
    };
}

// An empty entry falls through to the last line and is written as null. An entry of unknown type
// has no value left to write, so it fails the whole encoding.
Value entryValue(Graph& graph, const SettingsEntry& entry) {
    if (const auto* flag = std::get_if<bool>(&entry)) return Primitive::boolean(*flag);
    if (const auto* number = std::get_if<std::int32_t>(&entry)) return Primitive::int32(*number);
    if (const auto* text = std::get_if<std::string>(&entry)) return addString(graph, *text);
    if (std::holds_alternative<OtherEntry>(entry)) throw FormatError("cannot write an entry of unknown type");
    return std::monostate{};
}

// A value of another type becomes OtherEntry instead of an error, so decoding still succeeds. It
// fails later only if copyEntries reads that position; past entry 10 it is ignored.
SettingsEntry entryOf(const Graph& graph, const Value& value) {
    if (isNull(value)) return std::monostate{};
    if (const auto* primitive = std::get_if<Primitive>(&value)) {
        if (primitive->type == PrimitiveType::Boolean) return primitive->asBool();
        if (primitive->type == PrimitiveType::Int32) return primitive->asInt32();
        return OtherEntry{};
    }
    if (auto text = std::get_if<StringObject>(&objectOf(graph, value).body)) return text->value;
    return OtherEntry{};
}

// The index is not checked here, so the caller must first make sure that the list is long enough.
// The same holds for numberAt and textAt.
bool flagAt(const SaveDataRecord& record, std::size_t entry) {
    const auto* flag = std::get_if<bool>(&record.additionals[entry]);
    if (flag == nullptr) throw FormatError("settings entry " + std::to_string(entry) + " is not a Boolean");
    return *flag;
}

std::int32_t numberAt(const SaveDataRecord& record, std::size_t entry) {
    const auto* number = std::get_if<std::int32_t>(&record.additionals[entry]);
    if (number == nullptr) throw FormatError("settings entry " + std::to_string(entry) + " is not an Int32");
    return *number;
}

// Unlike the flags and numbers, a text may be null and then reads as empty.
std::string textAt(const SaveDataRecord& record, std::size_t entry) {
    const SettingsEntry& value = record.additionals[entry];
    if (std::holds_alternative<std::monostate>(value)) return {};
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr) throw FormatError("settings entry " + std::to_string(entry) + " is not a string");
    return *text;
}

// Entries that are not there keep the setting's current value; the first missing one ends the list.
void copyEntries(const SaveDataRecord& record) {
    // The count decides how far to read. A list of four entries sets everything up to Jump and
    // leaves the counters and all later settings as they are; a list of five is refused.
    const std::size_t count = record.additionals.size();
    if (count == 0) throw FormatError("settings list without its first entry");
    SessionData::MultiSteal = flagAt(record, 0);
    if (count > 1) SessionData::CrackMills = flagAt(record, 1);
    // Goes through the setter, so its rule for three players applies here too.
    if (count > 2) SessionData::setDifficulty(numberAt(record, 2));
    if (count > 3) SessionData::Jump = flagAt(record, 3);
    if (count > 4) {
        // The two run counters were added together; a list holding only the first is broken.
        if (count < 6) throw FormatError("settings list ends between the two run counters");
        // The lost counter comes before the won counter, as settingsFromSessionData writes them.
        SessionData::LastgameLost = numberAt(record, 4);
        SessionData::LastGameWon = numberAt(record, 5);
    }
    if (count > 6) SessionData::Soundeffecs = flagAt(record, 6);
    if (count > 7) SessionData::UseAnalytics = flagAt(record, 7);
    if (count > 8) SessionData::Undo = flagAt(record, 8);
    if (count > 9) SessionData::MorabarabaMultiSteal = flagAt(record, 9);
    // A null tag matches no version, so the menu shows the notice again: an empty tag does the same.
    if (count > 10) SessionData::ShowVersionHintForVersion = textAt(record, 10);
}

} // namespace

// Builds the graph from the inside out: the entries first, then the list that holds them, and last
// the root object that refers to the list.
nrbf::Expected<std::vector<std::uint8_t>> encodeSettings(const SaveDataRecord& record) {
    try {
        Graph graph;
        std::size_t layout = classLayout(graph, "SaveData", std::string(gameLibrary), saveDataMembers());
        std::vector<Value> entries;
        for (const SettingsEntry& entry : record.additionals) entries.push_back(entryValue(graph, entry));
        Ref list =
            addList(graph, objectListClass, TypeInfo::of(BinaryType::ObjectArray), objectItems(entries));
        // These values pair with saveDataMembers by position, so a member added or moved there
        // needs the same change here.
        graph.root =
            addObject(graph, layout,
                      {Primitive::boolean(record.ConnectedToGoogle), Primitive::int32(record.LanguageNumber),
                       Primitive::int32(record.Field), addOptionalString(graph, record.PlayerName),
                       addOptionalString(graph, record.OnlinePlayerName), Primitive::boolean(record.FairPlay),
                       addOptionalString(graph, record.AI1Name), addOptionalString(graph, record.AI2Name),
                       list})
                .id;
        return write(graph);
    } catch (const FormatError& error) {
        return Error{error.what()};
    }
}

// A failed read comes back as an error value, while the access helpers throw FormatError, so both
// ways end in the returned error. Members are looked up by name, so their order in the file does
// not matter here.
nrbf::Expected<SaveDataRecord> decodeSettings(std::span<const std::uint8_t> bytes) {
    auto graph = read(bytes);
    if (!graph) return graph.error();
    try {
        const ClassObject& root = rootClass(*graph, "SaveData");
        auto field = [&](std::string_view name) -> const Value& { return member(*graph, root, name); };
        SaveDataRecord record;
        record.ConnectedToGoogle = booleanOf(field("ConnectedToGoogle"));
        record.LanguageNumber = int32Of(field("LanguageNumber"));
        record.Field = int32Of(field("Field"));
        record.PlayerName = stringOf(*graph, field("PlayerName"));
        record.OnlinePlayerName = stringOf(*graph, field("OnlinePlayerName"));
        record.FairPlay = booleanOf(field("FairPlay"));
        record.AI1Name = stringOf(*graph, field("AI1Name"));
        record.AI2Name = stringOf(*graph, field("AI2Name"));
        ListView list = listOf(*graph, field("additionals"));
        if (list.items->element.kind != BinaryType::Object)
            throw FormatError("additionals is not a list of objects");
        // The list's own size ends the loop, because the array behind a generic list may have
        // spare slots after the last entry.
        for (std::int32_t i = 0; i < list.size; ++i)
            record.additionals.push_back(entryOf(*graph, list.at(i)));
        return record;
    } catch (const FormatError& error) {
        return Error{error.what()};
    }
}

// The position in the list is the only key of an entry. A new setting belongs at the end with a
// matching count check in copyEntries; put in the middle, it would shift the meaning of later
// entries in files already written.
SaveDataRecord settingsFromSessionData() {
    SaveDataRecord record;
    record.ConnectedToGoogle = SessionData::ConnectedToGoogle;
    record.LanguageNumber = SessionData::LanguageNumber;
    record.Field = SessionData::Field;
    record.PlayerName = SessionData::PlayerName;
    record.OnlinePlayerName = SessionData::OnlinePlayerName;
    record.FairPlay = SessionData::FairPlay;
    record.AI1Name = SessionData::AI1Name;
    record.AI2Name = SessionData::AI2Name;
    // The raw stored level, not the one capped for three seats.
    record.additionals = {SessionData::MultiSteal,
                          SessionData::CrackMills,
                          SessionData::SaveDifficulty,
                          SessionData::Jump,
                          SessionData::LastgameLost,
                          SessionData::LastGameWon,
                          SessionData::Soundeffecs,
                          SessionData::UseAnalytics,
                          SessionData::Undo,
                          SessionData::MorabarabaMultiSteal,
                          SessionData::ShowVersionHintForVersion};
    return record;
}

// Returns nothing on success and the error when an entry is missing or has the wrong type. Null
// names become empty strings, so the next save writes them as empty, not null.
std::optional<nrbf::Error> copyIntoSessionData(const SaveDataRecord& record) {
    SessionData::ConnectedToGoogle = record.ConnectedToGoogle;
    SessionData::LanguageNumber = record.LanguageNumber;
    SessionData::Field = record.Field;
    SessionData::AI1Name = record.AI1Name.value_or("");
    SessionData::AI2Name = record.AI2Name.value_or("");
    SessionData::PlayerName = record.PlayerName.value_or("");
    SessionData::OnlinePlayerName = record.OnlinePlayerName.value_or("");
    SessionData::FairPlay = record.FairPlay;
    try {
        copyEntries(record);
    } catch (const FormatError& error) {
        return Error{error.what()};
    }
    return std::nullopt;
}

// Sets FirstStart on every outcome but Loaded, which leaves it unchanged. A missing or unreadable
// file leaves the session's settings alone.
SettingsReadOutcome readSettingsFile(const std::filesystem::path& folder) {
    using Kind = SettingsReadOutcome::Kind;
    using Outcome = PrivateFileContent::Outcome;
    const std::filesystem::path path = folder / settingsFileName;
    PrivateFileContent content = readPrivateFile(path, maxStoredFileSize);
    // Collects the failures that condemn the file itself, so that all of them share the removal
    // below.
    std::optional<Error> broken;
    switch (content.outcome) {
    case Outcome::Missing:
        SessionData::FirstStart = true;
        return {Kind::Missing, {}};
    case Outcome::TooLarge:
    case Outcome::Unreadable:
        // Perhaps only for now: the file stays, and the next save replaces it.
        SessionData::FirstStart = true;
        return {Kind::Unreadable, content.reason};
    case Outcome::NotAFile:
        // A link, FIFO or device in the file's place is no settings file: it goes as a broken one does.
        broken = Error{content.reason};
        break;
    case Outcome::Read:
        // The result stays in scope in the else branch, where it holds the decoding error.
        if (auto record = decodeSettings(content.bytes))
            broken = copyIntoSessionData(*record);
        else
            broken = record.error();
        break;
    }
    if (broken) {
        // With the broken entry gone, the next read finds no file instead of failing on the same
        // content again.
        removeFileEntry(path);
        SessionData::FirstStart = true;
        return {Kind::Broken, broken->message};
    }
    return {Kind::Loaded, {}};
}

// Encoding finishes before the file is touched, so a failure there leaves the stored settings as
// they were.
std::optional<nrbf::Error> writeSettingsFile(const std::filesystem::path& folder) {
    auto bytes = encodeSettings(settingsFromSessionData());
    if (!bytes) return bytes.error();
    return replaceFileContent(folder / settingsFileName, *bytes);
}

} // namespace quarnix

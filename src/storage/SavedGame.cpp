#include "storage/SavedGame.h"

#include <algorithm>
#include <filesystem>

#include "game/BoardControl.h"
#include "game/Main.h"
#include "menu/Gamelanguage.h"
#include "opponents/rating/FieldRatingAI.h"
#include "platform/Platform.h"
#include "rules/Board.h"
#include "storage/AtomicFile.h"
#include "storage/GameLibrary.h"
#include "storage/SessionData.h"
#include "storage/nrbf/Builder.h"
#include "storage/nrbf/GenericList.h"
#include "storage/nrbf/Reader.h"
#include "storage/nrbf/Writer.h"

namespace quarnix {

namespace {

using namespace nrbf;

const std::string library(gameLibrary);
const std::string objectListClass = listClassName("System.Object", platformLibrary);
const std::string gridListClass = listClassName("System.Int32[,]", platformLibrary);
const std::string intListClass = listClassName("System.Int32", platformLibrary);
const std::string actionListClass = listClassName("Main+Actions", gameLibrary);
const std::string stealedListClass = listClassName("Main+Actions+stealed", gameLibrary);
constexpr std::string_view gridClass = "System.Int32[,]";

// A list entry of the game's own classes may hold at most this many names (seat names: 3).
constexpr std::int64_t maxNameList = 1024;

// --- writing

struct GameLayouts {
    std::size_t game, action, stealed;
};

GameLayouts layoutsOf(Graph& graph) {
    auto int32 = TypeInfo::primitiveOf(PrimitiveType::Int32);
    auto boolean = TypeInfo::primitiveOf(PrimitiveType::Boolean);
    auto ints = TypeInfo::primitiveArrayOf(PrimitiveType::Int32);
    auto string = TypeInfo::of(BinaryType::String);
    auto grid = TypeInfo::systemClass(std::string(gridClass));
    GameLayouts layouts{};
    layouts.game = classLayout(graph, "SaveGameData", library,
                               {{"CountOfPlayer", int32},
                                {"AIsPiecestoPlace", ints},
                                {"Player", int32},
                                {"PlayerPiecesToPlace", ints},
                                {"PlayerMills", ints},
                                {"StonesSet", ints},
                                {"CurentPlayerStones", ints},
                                {"AI1PlayerNumber", int32},
                                {"AI2PlayerNumber", int32},
                                {"Player1Name", string},
                                {"Player2Name", string},
                                {"Player3Name", string},
                                {"Player1DaedReason", string},
                                {"Player2DaedReason", string},
                                {"Player3DaedReason", string},
                                {"Field", grid},
                                {"StonePos", ints},
                                {"PlayerTurn", int32},
                                {"FieldNumber", int32},
                                {"FairPlay", boolean},
                                {"MultiSteal", boolean},
                                {"CrackMills", boolean},
                                {"DrawIn", int32},
                                {"PlayerPlayerNumber", int32},
                                {"StealedStones", ints},
                                {"CountOfStealedStones", int32},
                                {"oldFields", TypeInfo::systemClass(gridListClass)},
                                {"additionals", TypeInfo::systemClass(objectListClass)}});
    layouts.action = classLayout(graph, "Main+Actions", library,
                                 {{"StoneNumber", int32},
                                  {"from", int32},
                                  {"playernumber", int32},
                                  {"stealedstones", TypeInfo::systemClass(stealedListClass)}});
    layouts.stealed =
        classLayout(graph, "Main+Actions+stealed", library,
                    {{"stealedStone", int32}, {"stealedfrom", int32}, {"steaedfromPlayer", int32}});
    return layouts;
}

Ref addGridList(Graph& graph, const std::vector<Int32Grid>& grids) {
    std::vector<Ref> items;
    for (const Int32Grid& grid : grids) items.push_back(addInt32Grid(graph, grid));
    ArrayObject array = referenceItems(TypeInfo::systemClass(std::string(gridClass)), items);
    array.shape = ArrayShape::Jagged;
    return addList(graph, gridListClass, TypeInfo::systemClass(std::string(gridClass) + "[]"),
                   std::move(array));
}

Ref addActionList(Graph& graph, const GameLayouts& layouts, const std::vector<ActionRecord>& actions) {
    std::vector<Ref> items;
    for (const ActionRecord& action : actions) {
        std::vector<Ref> removals;
        for (const StealedRecord& removal : action.stealedstones)
            removals.push_back(
                addObject(graph, layouts.stealed,
                          {Primitive::int32(removal.stealedStone), Primitive::int32(removal.stealedfrom),
                           Primitive::int32(removal.steaedfromPlayer)}));
        Ref removalList =
            addList(graph, stealedListClass, TypeInfo::userClass("Main+Actions+stealed[]", library),
                    referenceItems(TypeInfo::userClass("Main+Actions+stealed", library), removals));
        items.push_back(addObject(graph, layouts.action,
                                  {Primitive::int32(action.StoneNumber), Primitive::int32(action.from),
                                   Primitive::int32(action.playernumber), removalList}));
    }
    return addList(graph, actionListClass, TypeInfo::userClass("Main+Actions[]", library),
                   referenceItems(TypeInfo::userClass("Main+Actions", library), items));
}

Value entryValue(Graph& graph, const GameLayouts& layouts, const GameEntry& entry, Ref oldFields) {
    struct Visitor {
        Graph& graph;
        const GameLayouts& layouts;
        Ref oldFields;
        Value operator()(std::monostate) const { return std::monostate{}; }
        Value operator()(bool flag) const { return Primitive::boolean(flag); }
        Value operator()(std::int32_t number) const { return Primitive::int32(number); }
        Value operator()(const std::string& text) const { return addString(graph, text); }
        Value operator()(const std::vector<ActionRecord>& actions) const {
            return addActionList(graph, layouts, actions);
        }
        Value operator()(const std::vector<Int32Grid>& grids) const { return addGridList(graph, grids); }
        Value operator()(SameAsOldFields) const { return oldFields; }
        Value operator()(const std::vector<std::int32_t>& numbers) const {
            return addList(graph, intListClass, TypeInfo::primitiveArrayOf(PrimitiveType::Int32),
                           int32Items(numbers));
        }
        Value operator()(const std::vector<std::optional<std::string>>& names) const {
            return addStringVector(graph, names);
        }
        Value operator()(OtherEntry) const { throw FormatError("cannot write an entry of unknown type"); }
    };
    return std::visit(Visitor{graph, layouts, oldFields}, entry);
}

// About how many objects the graph of a record has: moving them as the graph grows costs more
// than writing them.
std::size_t objectsIn(const SaveGameRecord& record) {
    std::size_t objects = 64 + record.oldFields.size();
    for (const GameEntry& entry : record.additionals)
        if (const auto* actions = std::get_if<std::vector<ActionRecord>>(&entry))
            for (const ActionRecord& action : *actions) objects += 3 + action.stealedstones.size();
    return objects;
}

// --- reading

std::vector<StealedRecord> removalsOf(const Graph& graph, const Value& value) {
    ListView list = listOf(graph, value);
    std::vector<StealedRecord> removals;
    for (std::int32_t i = 0; i < list.size; ++i) {
        const ClassObject& removal = classNamed(graph, list.at(i), "Main+Actions+stealed");
        removals.push_back({int32Of(member(graph, removal, "stealedStone")),
                            int32Of(member(graph, removal, "stealedfrom")),
                            int32Of(member(graph, removal, "steaedfromPlayer"))});
    }
    return removals;
}

std::vector<ActionRecord> actionsOf(const Graph& graph, const ListView& list) {
    std::vector<ActionRecord> actions;
    for (std::int32_t i = 0; i < list.size; ++i) {
        const ClassObject& action = classNamed(graph, list.at(i), "Main+Actions");
        actions.push_back({int32Of(member(graph, action, "StoneNumber")),
                           int32Of(member(graph, action, "from")),
                           int32Of(member(graph, action, "playernumber")),
                           removalsOf(graph, member(graph, action, "stealedstones"))});
    }
    return actions;
}

std::vector<Int32Grid> gridsOf(const Graph& graph, const ListView& list) {
    std::vector<Int32Grid> grids;
    for (std::int32_t i = 0; i < list.size; ++i) grids.push_back(int32GridOf(graph, list.at(i)));
    return grids;
}

GameEntry listEntryOf(const Graph& graph, const Value& value) {
    ListView list = listOf(graph, value);
    const TypeInfo& element = list.items->element;
    if (element.kind == BinaryType::Class && element.className == "Main+Actions")
        return actionsOf(graph, list);
    if (element.kind == BinaryType::SystemClass && element.className == gridClass)
        return gridsOf(graph, list);
    if (element.kind == BinaryType::Primitive && element.primitive == PrimitiveType::Int32) {
        std::vector<std::int32_t> numbers;
        for (std::int32_t i = 0; i < list.size; ++i) numbers.push_back(int32Of(list.at(i)));
        return numbers;
    }
    return OtherEntry{};
}

GameEntry entryOf(const Graph& graph, const Value& value, const Value& oldFields) {
    if (isNull(value)) return std::monostate{};
    if (const auto* primitive = std::get_if<Primitive>(&value)) {
        if (primitive->type == PrimitiveType::Boolean) return primitive->asBool();
        if (primitive->type == PrimitiveType::Int32) return primitive->asInt32();
        return OtherEntry{};
    }
    if (value == oldFields) return SameAsOldFields{};
    const ObjectBody& body = objectOf(graph, value).body;
    if (const auto* text = std::get_if<StringObject>(&body)) return text->value;
    if (const auto* array = std::get_if<ArrayObject>(&body)) {
        if (array->element.kind != BinaryType::String || array->size() > maxNameList) return OtherEntry{};
        return stringVectorOf(graph, value, maxNameList);
    }
    if (layoutOf(graph, std::get<ClassObject>(body)).name.starts_with("System.Collections.Generic.List`1[["))
        return listEntryOf(graph, value);
    return OtherEntry{};
}

SaveGameRecord recordOf(const Graph& graph) {
    const ClassObject& root = rootClass(graph, "SaveGameData");
    auto field = [&](std::string_view name) -> const Value& { return member(graph, root, name); };
    auto ints = [&](std::string_view name) { return int32VectorOf(graph, field(name)); };
    auto text = [&](std::string_view name) { return stringOf(graph, field(name)); };
    auto number = [&](std::string_view name) { return int32Of(field(name)); };
    auto flag = [&](std::string_view name) { return booleanOf(field(name)); };

    SaveGameRecord record;
    record.CountOfPlayer = number("CountOfPlayer");
    record.AIsPiecestoPlace = ints("AIsPiecestoPlace");
    record.Player = number("Player");
    record.PlayerPiecesToPlace = ints("PlayerPiecesToPlace");
    record.PlayerMills = ints("PlayerMills");
    record.StonesSet = ints("StonesSet");
    record.CurentPlayerStones = ints("CurentPlayerStones");
    record.AI1PlayerNumber = number("AI1PlayerNumber");
    record.AI2PlayerNumber = number("AI2PlayerNumber");
    record.Player1Name = text("Player1Name");
    record.Player2Name = text("Player2Name");
    record.Player3Name = text("Player3Name");
    record.Player1DaedReason = text("Player1DaedReason");
    record.Player2DaedReason = text("Player2DaedReason");
    record.Player3DaedReason = text("Player3DaedReason");
    record.Field = int32GridOf(graph, field("Field"));
    record.StonePos = ints("StonePos");
    record.PlayerTurn = number("PlayerTurn");
    record.FieldNumber = number("FieldNumber");
    record.FairPlay = flag("FairPlay");
    record.MultiSteal = flag("MultiSteal");
    record.CrackMills = flag("CrackMills");
    record.DrawIn = number("DrawIn");
    record.PlayerPlayerNumber = number("PlayerPlayerNumber");
    record.StealedStones = ints("StealedStones");
    record.CountOfStealedStones = number("CountOfStealedStones");
    ListView oldFields = listOf(graph, field("oldFields"));
    record.oldFields = gridsOf(graph, oldFields);
    ListView additionals = listOf(graph, field("additionals"));
    if (additionals.items->element.kind != BinaryType::Object)
        throw FormatError("additionals is not a list of objects");
    for (std::int32_t i = 0; i < additionals.size; ++i)
        record.additionals.push_back(entryOf(graph, additionals.at(i), field("oldFields")));
    return record;
}

// --- checking

class ContentCheck {
  public:
    explicit ContentCheck(const SaveGameRecord& record) : record_(record) {}

    SavedGameContent run() {
        content_.record = &record_;
        checkSeats();
        checkBoard();
        checkEntries();
        return content_;
    }

  private:
    const SaveGameRecord& record_;
    SavedGameContent content_;

    static void require(bool condition, const std::string& what) {
        if (!condition) throw FormatError("saved game: " + what);
    }
    static void length(const std::vector<std::int32_t>& values, std::size_t expected, const char* name) {
        require(values.size() == expected, std::string(name) + " has the wrong length");
    }
    static void within(const std::vector<std::int32_t>& values, int low, int high, const char* name) {
        for (std::int32_t value : values)
            require(value >= low && value <= high, std::string(name) + " out of range");
    }
    static bool isPiece(std::int32_t stone) { return stone >= 0 && stone < StonePosSize; }
    bool isPoint(std::int32_t point) const { return point >= 0 && point < content_.fieldSize; }
    bool isSeat(std::int32_t seat) const { return seat >= 0 && seat < record_.CountOfPlayer; }

    void checkSeats() {
        require(record_.CountOfPlayer == 2 || record_.CountOfPlayer == 3, "seat count");
        require(isSeat(record_.PlayerTurn), "seat to move");
        require(record_.AI1PlayerNumber >= -1 && record_.AI1PlayerNumber <= 2, "first computer seat");
        require(record_.AI2PlayerNumber >= -1 && record_.AI2PlayerNumber <= 2, "second computer seat");
        require(record_.PlayerPlayerNumber >= 0 && record_.PlayerPlayerNumber <= 2,
                "seat of the board input");
        length(record_.AIsPiecestoPlace, 2, "AIsPiecestoPlace");
        for (const auto* counts : {&record_.PlayerPiecesToPlace, &record_.PlayerMills, &record_.StonesSet,
                                   &record_.CurentPlayerStones})
            length(*counts, 3, "a per-seat counter");
        within(record_.AIsPiecestoPlace, 0, PiecesPerSeatSlot, "AIsPiecestoPlace");
        within(record_.PlayerPiecesToPlace, 0, PiecesPerSeatSlot, "PlayerPiecesToPlace");
        within(record_.StonesSet, 0, PiecesPerSeatSlot, "StonesSet");
        within(record_.CurentPlayerStones, 0, PiecesPerSeatSlot, "CurentPlayerStones");
        within(record_.PlayerMills, 0, MaxMills, "PlayerMills");
    }

    void checkBoard() {
        require(record_.FieldNumber >= 0 && record_.FieldNumber < BoardCount, "board number");
        content_.fieldSize = geometryOf(record_.FieldNumber).FieldSize;
        checkGrid(record_.Field);
        for (std::size_t point = 0; point < static_cast<std::size_t>(content_.fieldSize); ++point) {
            std::int32_t owner = record_.Field.values[2 * point];
            std::int32_t stone = record_.Field.values[2 * point + 1];
            bool empty = owner == -1 && stone == -1;
            require(empty || (isSeat(owner) && isPiece(stone) && stone / PiecesPerSeatSlot == owner),
                    "board grid");
        }
        length(record_.StonePos, StonePosSize, "StonePos");
        within(record_.StonePos, -1, content_.fieldSize - 1, "StonePos");
        length(record_.StealedStones, 2 * static_cast<std::size_t>(content_.fieldSize), "StealedStones");
        within(record_.StealedStones, -1, StonePosSize - 1, "StealedStones");
        require(record_.CountOfStealedStones >= 0 && record_.CountOfStealedStones <= 2 * content_.fieldSize,
                "CountOfStealedStones");
        for (std::int32_t i = 0; i < record_.CountOfStealedStones; ++i)
            require(isPiece(record_.StealedStones[static_cast<std::size_t>(i)]), "removed piece");
        for (const Int32Grid& grid : record_.oldFields) checkGrid(grid);
    }

    void checkGrid(const Int32Grid& grid) const {
        require(grid.rows == content_.fieldSize && grid.columns == 2, "a board grid of the wrong size");
    }

    template <class T> const T& entry(std::size_t index) const {
        const auto* value = std::get_if<T>(&record_.additionals[index]);
        require(value != nullptr, "entry " + std::to_string(index) + " of the wrong type");
        return *value;
    }

    void checkEntries() {
        const std::size_t count = record_.additionals.size();
        if (count > 0) {
            content_.playerStones = entry<std::int32_t>(0);
            require(*content_.playerStones >= 1 && *content_.playerStones <= PiecesPerSeatSlot,
                    "pieces per player");
        }
        if (count > 1) content_.jump = entry<bool>(1);
        if (count > 2) checkUndoActions(entry<std::vector<ActionRecord>>(2));
        if (count > 3) content_.morabarabaMultiSteal = entry<bool>(3);
        if (count > 4) content_.difficulty = entry<std::int32_t>(4);
        if (count > 5) checkOldRounds();
        if (count > 6) content_.roundWithoutMills = entry<std::int32_t>(6);
        // The plan memory is skipped whenever the loading game has no use for it, so whatever stands
        // there cannot break the file; a list that does not fit this board is dropped the same way.
        if (count > 7) {
            const auto* stones = std::get_if<std::vector<std::int32_t>>(&record_.additionals[7]);
            if (stones && std::all_of(stones->begin(), stones->end(),
                                      [this](std::int32_t p) { return p >= -1 && p < content_.fieldSize; }))
                content_.secondStones = stones;
        }
        if (count > 8) {
            // A null list of names restores three null names.
            if (std::holds_alternative<std::monostate>(record_.additionals[8])) {
                content_.nullPlayerNames = true;
            } else {
                content_.playerNames = &entry<std::vector<std::optional<std::string>>>(8);
                require(content_.playerNames->size() == 3, "PlayerNames must hold three names");
            }
        }
    }

    void checkUndoActions(const std::vector<ActionRecord>& actions) {
        for (const ActionRecord& action : actions) {
            require(isPiece(action.StoneNumber) && (action.from == -1 || isPoint(action.from)) &&
                        action.playernumber >= 0 && action.playernumber <= 2,
                    "undo record");
            for (const StealedRecord& removal : action.stealedstones)
                require(isPiece(removal.stealedStone) && isPoint(removal.stealedfrom) &&
                            removal.steaedfromPlayer >= 0 && removal.steaedfromPlayer <= 2,
                        "undo removal record");
        }
        content_.undoActions = &actions;
    }

    void checkOldRounds() {
        const GameEntry& value = record_.additionals[5];
        if (std::holds_alternative<SameAsOldFields>(value)) {
            content_.oldRounds = &record_.oldFields;
            return;
        }
        content_.oldRounds = &entry<std::vector<Int32Grid>>(5);
        for (const Int32Grid& grid : *content_.oldRounds) checkGrid(grid);
    }
};

} // namespace

nrbf::Expected<std::vector<std::uint8_t>> encodeSavedGame(const SaveGameRecord& record) {
    try {
        Graph graph;
        graph.reserve(objectsIn(record));
        GameLayouts layouts = layoutsOf(graph);
        Ref oldFields = addGridList(graph, record.oldFields);
        std::vector<Value> entries;
        for (const GameEntry& entry : record.additionals)
            entries.push_back(entryValue(graph, layouts, entry, oldFields));
        Ref additionals = addList(graph, objectListClass, TypeInfo::of(BinaryType::ObjectArray),
                                  objectItems(std::move(entries)));
        auto ints = [&](const std::vector<std::int32_t>& values) { return addInt32Vector(graph, values); };
        auto text = [&](const std::optional<std::string>& value) { return addOptionalString(graph, value); };
        graph.root = addObject(graph, layouts.game,
                               {Primitive::int32(record.CountOfPlayer),
                                ints(record.AIsPiecestoPlace),
                                Primitive::int32(record.Player),
                                ints(record.PlayerPiecesToPlace),
                                ints(record.PlayerMills),
                                ints(record.StonesSet),
                                ints(record.CurentPlayerStones),
                                Primitive::int32(record.AI1PlayerNumber),
                                Primitive::int32(record.AI2PlayerNumber),
                                text(record.Player1Name),
                                text(record.Player2Name),
                                text(record.Player3Name),
                                text(record.Player1DaedReason),
                                text(record.Player2DaedReason),
                                text(record.Player3DaedReason),
                                addInt32Grid(graph, record.Field),
                                ints(record.StonePos),
                                Primitive::int32(record.PlayerTurn),
                                Primitive::int32(record.FieldNumber),
                                Primitive::boolean(record.FairPlay),
                                Primitive::boolean(record.MultiSteal),
                                Primitive::boolean(record.CrackMills),
                                Primitive::int32(record.DrawIn),
                                Primitive::int32(record.PlayerPlayerNumber),
                                ints(record.StealedStones),
                                Primitive::int32(record.CountOfStealedStones),
                                oldFields,
                                additionals})
                         .id;
        return write(graph);
    } catch (const FormatError& error) {
        return Error{error.what()};
    }
}

nrbf::Expected<SaveGameRecord> decodeSavedGame(std::span<const std::uint8_t> bytes) {
    auto graph = read(bytes);
    if (!graph) return graph.error();
    try {
        return recordOf(*graph);
    } catch (const FormatError& error) {
        return Error{error.what()};
    }
}

nrbf::Expected<SavedGameContent> checkSavedGame(const SaveGameRecord& record) {
    try {
        return ContentCheck(record).run();
    } catch (const FormatError& error) {
        return Error{error.what()};
    }
}

std::string translateName(const std::string& name, const Gamelanguage& texts, int language) {
    const auto l = static_cast<std::size_t>(language);
    std::string shown = name;
    if (shown == "You" || shown == "Sie") shown = texts.You[l];
    if (shown == "AI1" || shown == "KI1" || shown == "KI" || shown == "AI") shown = texts.AI[l];
    if (shown == "AI2" || shown == "KI2") shown = texts.AI[l] + "2";
    if (shown == "Computer") shown = texts.Computer[l];
    if (shown == "Computer2") shown = texts.Computer[l] + "2";
    return shown;
}

// --- the game controller's side

namespace {

std::filesystem::path savedGamePath() {
    return std::filesystem::path(platform::engine().device().dataFolder()) / savedGameFileName;
}

template <std::size_t N>
std::vector<std::int32_t> copyOf(const std::array<int, N>& values, std::size_t count = N) {
    return {values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count)};
}

template <std::size_t N> void copyInto(std::array<int, N>& target, const std::vector<std::int32_t>& values) {
    std::copy_n(values.begin(), std::min(values.size(), N), target.begin());
}

Int32Grid gridOf(const FieldGrid& field, int rows) {
    Int32Grid grid{rows, 2, {}};
    for (int point = 0; point < rows; ++point)
        grid.values.insert(grid.values.end(), field[point].begin(), field[point].end());
    return grid;
}

FieldGrid fieldGridOf(const Int32Grid& grid) {
    FieldGrid field;
    for (auto& row : field) row = {-1, -1};
    for (std::size_t point = 0; point < static_cast<std::size_t>(grid.rows) && point < field.size(); ++point)
        field[point] = {grid.values[2 * point], grid.values[2 * point + 1]};
    return field;
}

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

FieldRatingAI* ratingOpponent(Main& main) {
    return dynamic_cast<FieldRatingAI*>(main.AIOpponent[0].get());
}

int piecesToPlace(const Main& main, int opponent) {
    const auto& ai = main.AIOpponent[static_cast<std::size_t>(opponent)];
    return ai ? ai->PiecesToPlace_() : 0;
}

SaveGameRecord recordOf(Main& main) {
    const int rows = main.FieldSize;
    SaveGameRecord record;
    record.CountOfPlayer = SessionData::CountofPlayer;
    record.AIsPiecestoPlace = {piecesToPlace(main, 0), piecesToPlace(main, 1)};
    record.Player = SessionData::CountOfRealPlayers;
    record.PlayerPiecesToPlace = copyOf(BoardControl::stonesToPlacePlayer);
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
    record.PlayerPlayerNumber = BoardControl::myPlayerNumber;
    record.StealedStones = copyOf(main.StealedStones, 2 * static_cast<std::size_t>(rows));
    record.CountOfStealedStones = main.CountOfStealedStones;
    for (const FieldGrid& round : main.OldRounds) record.oldFields.push_back(gridOf(round, rows));

    FieldRatingAI* rating = ratingOpponent(main);
    std::vector<std::optional<std::string>> names(SessionData::PlayerNames.begin(),
                                                  SessionData::PlayerNames.end());
    record.additionals = {
        main.PlayerStones,
        SessionData::Jump,
        actionRecordsOf(main.UndoActions),
        SessionData::MorabarabaMultiSteal,
        SessionData::Difficulty(),
        SameAsOldFields{},
        main.RoundWithoutMills,
        rating ? rating->FieldUsedAsSecondStoneinBestSim : std::vector<std::int32_t>{0},
        std::move(names),
    };
    return record;
}

// The saved count wins over the one today's options give (ten pieces, Morabaraba pieces), and the
// supply shows that many pieces per seat.
void useSavedPieceCount(Main& main, int pieces) {
    if (main.PlayerStones == pieces) return;
    main.PlayerStones = pieces;
    main.showPiecesInUse();
}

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
    main.ConfigurateField();
    if (content.playerStones) useSavedPieceCount(main, *content.playerStones);
    copyInto(BoardControl::stonesToPlacePlayer, saved.PlayerPiecesToPlace);
    copyInto(main.PlayerMills, saved.PlayerMills);
    copyInto(main.StonesSet, saved.StonesSet);
    copyInto(main.CurrentPlayerStones, saved.CurentPlayerStones);
    main.Field = fieldGridOf(saved.Field);
    copyInto(main.stonePos, saved.StonePos);
    BoardControl::myPlayerNumber = saved.PlayerPlayerNumber;
    copyInto(main.StealedStones, saved.StealedStones);
}

void restoreLaterEntries(Main& main, const SavedGameContent& content) {
    if (content.morabarabaMultiSteal) SessionData::MorabarabaMultiSteal = *content.morabarabaMultiSteal;
    if (content.difficulty) SessionData::setDifficulty(*content.difficulty);
    if (content.oldRounds) {
        main.OldRounds.clear();
        for (const Int32Grid& grid : *content.oldRounds) main.OldRounds.push_back(fieldGridOf(grid));
    }
    if (content.roundWithoutMills) main.RoundWithoutMills = *content.roundWithoutMills;
    // The plan memory only means something to the engine that wrote it, at the level it played.
    FieldRatingAI* rating = ratingOpponent(main);
    if (content.secondStones && SessionData::Difficulty() > 3 && rating)
        rating->FieldUsedAsSecondStoneinBestSim = *content.secondStones;
    if (content.playerNames)
        for (std::size_t seat = 0; seat < 3; ++seat)
            SessionData::PlayerNames[seat] = (*content.playerNames)[seat];
    if (content.nullPlayerNames) SessionData::PlayerNames = {};
}

// The restored pieces glide from the supply to their points, and the removed ones off the board.
void replayPieces(Main& main, const SaveGameRecord& saved) {
    for (int point = 0; point < main.FieldSize; ++point) {
        const auto& cell = main.Field[static_cast<std::size_t>(point)];
        if (cell[0] != -1) main.SetStoneTo(cell[1], point, cell[0], false, true);
    }
    main.CountOfStealedStones = saved.CountOfStealedStones;
    for (int i = 0; i < main.CountOfStealedStones; ++i)
        main.StealStone(main.StealedStones[static_cast<std::size_t>(i)], false, true);
}

void setUpOpponents(Main& main) {
    if (main.AIOpponent[0]) main.AIOpponent[0]->Setup(SessionData::Difficulty() > 4 ? 2 : 1);
    if (main.AIOpponent[1]) main.AIOpponent[1]->Setup(2);
}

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

void Main::SaveGame() {
    try {
        auto bytes = encodeSavedGame(recordOf(*this));
        std::optional<nrbf::Error> error;
        if (!bytes)
            error = bytes.error();
        else
            error = replaceFileContent(savedGamePath(), *bytes);
        if (error) logError("saved game not written: " + error->message);
    } catch (const std::exception& error) {
        logError(std::string("saved game not written: ") + error.what());
    }
}

// A file that cannot be opened is left alone; one that cannot be restored is removed. Either way
// the player is back in the menu. Everything is checked before anything is restored.
void Main::LoadGame() {
    StartContinueGame = true;
    auto bytes = readFileContent(savedGamePath(), maxStoredFileSize);
    if (!bytes) {
        StartContinueGame = false;
        // A file far larger than any game writes can never be continued: it goes, or the menu would
        // offer it for ever.
        std::error_code ignored;
        const auto path = savedGamePath();
        if (std::filesystem::is_regular_file(path, ignored) &&
            std::filesystem::file_size(path, ignored) > maxStoredFileSize) {
            logError("saved game removed: " + bytes.error().message);
            deleteSavedGame();
        }
        openScreen("Menu");
        return;
    }
    std::optional<nrbf::Error> failure;
    try {
        auto record = decodeSavedGame(*bytes);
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

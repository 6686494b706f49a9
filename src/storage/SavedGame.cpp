/*
 * Converts a saved game between its record struct and the bytes of an object graph, and checks a
 * decoded record before it is used. Encoding builds the graph from the leaves up and hands it to
 * the writer; decoding reads a graph and copies its members out by name. Decoding proves types
 * only, so a record needs the separate check for ranges, lengths and agreement between fields.
 * Helpers report bad data by throwing FormatError, which the three public conversion and check
 * functions turn into a returned error.
 */
#include "storage/SavedGame.h"

#include <algorithm>
#include <filesystem>

#include "rules/Board.h"
#include "storage/AtomicFile.h"
#include "storage/GameLibrary.h"
#include "storage/nrbf/Builder.h"
#include "storage/nrbf/GenericList.h"
#include "storage/nrbf/Reader.h"
#include "storage/nrbf/Writer.h"

namespace quarnix {

namespace {

using namespace nrbf;

// A list's class name includes the library of its element type, which is why the lists of actions
// and removals are named with the game's library and the others with the platform's.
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
    // The numbers classLayout gave for one graph; they are meant for objects added to that same
    // graph.
    std::size_t game, action, stealed;
};

// Declares the three classes of the record in the graph. The order of members here is a contract
// with the value lists in encodeSavedGame and addActionList, which are matched by position, not by
// name. The spelling is a contract with the reading side, which looks up the same strings:
// "CurentPlayerStones" or "steaedfromPlayer" must change in both places or in neither.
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

// Adds each grid as an object of its own, then one list that refers to them in order. An empty
// vector still gives a list object, not a null.
Ref addGridList(Graph& graph, const std::vector<Int32Grid>& grids) {
    std::vector<Ref> items;
    for (const Int32Grid& grid : grids) items.push_back(addInt32Grid(graph, grid));
    ArrayObject array = referenceItems(TypeInfo::systemClass(std::string(gridClass)), items);
    // The items are themselves arrays, so the array that holds them is marked as jagged, an array
    // of arrays.
    array.shape = ArrayShape::Jagged;
    // This type describes the list's inner array, hence the "[]" after the element type used two
    // lines above.
    return addList(graph, gridListClass, TypeInfo::systemClass(std::string(gridClass) + "[]"),
                   std::move(array));
}

// Works from the inside out, because a parent can only be added once the Refs of its children
// exist: first the removals of an action, then their list, then the action, and last the list of
// actions.
Ref addActionList(Graph& graph, const GameLayouts& layouts, const std::vector<ActionRecord>& actions) {
    std::vector<Ref> items;
    for (const ActionRecord& action : actions) {
        std::vector<Ref> removals;
        for (const StealedRecord& removal : action.stealedstones)
            removals.push_back(
                addObject(graph, layouts.stealed,
                          {Primitive::int32(removal.stealedStone), Primitive::int32(removal.stealedfrom),
                           Primitive::int32(removal.steaedfromPlayer)}));
        // An action without removals gets an empty list rather than a null, since removalsOf reads
        // this member as a list in each action.
        Ref removalList =
            addList(graph, stealedListClass, TypeInfo::userClass("Main+Actions+stealed[]", library),
                    referenceItems(TypeInfo::userClass("Main+Actions+stealed", library), removals));
        // Values in the order of the "Main+Actions" layout: StoneNumber, from, playernumber,
        // stealedstones.
        items.push_back(addObject(graph, layouts.action,
                                  {Primitive::int32(action.StoneNumber), Primitive::int32(action.from),
                                   Primitive::int32(action.playernumber), removalList}));
    }
    return addList(graph, actionListClass, TypeInfo::userClass("Main+Actions[]", library),
                   referenceItems(TypeInfo::userClass("Main+Actions", library), items));
}

// Turns one entry of additionals into a graph value by the type the variant holds. Numbers and
// flags become inline primitives, while strings and lists are added to the graph and give back a
// Ref. `oldFields` must already be in the graph.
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
        // Refers to the list object already added instead of adding a copy, so that entryOf sees
        // the same reference on reading and yields SameAsOldFields again.
        Value operator()(SameAsOldFields) const { return oldFields; }
        Value operator()(const std::vector<std::int32_t>& numbers) const {
            return addList(graph, intListClass, TypeInfo::primitiveArrayOf(PrimitiveType::Int32),
                           int32Items(numbers));
        }
        Value operator()(const std::vector<std::optional<std::string>>& names) const {
            return addStringVector(graph, names);
        }
        // Decoding keeps no content for an entry it does not know, so there is nothing to write;
        // the throw makes encodeSavedGame return an error instead of a file with a hole in it.
        Value operator()(OtherEntry) const { throw FormatError("cannot write an entry of unknown type"); }
    };
    return std::visit(Visitor{graph, layouts, oldFields}, entry);
}

// About how many objects the graph of a record has: moving them as the graph grows costs more
// than writing them.
std::size_t objectsIn(const SaveGameRecord& record) {
    // An estimate for reserve, not a limit: 64 stands for the fixed part, and strings or separate
    // grid lists among the entries are not counted. Each action counts 3 for itself, its removal
    // list and that list's array, plus one per removal: 10 old grids and one action with two
    // removals give 64 + 10 + 5 = 79.
    std::size_t objects = 64 + record.oldFields.size();
    for (const GameEntry& entry : record.additionals)
        if (const auto* actions = std::get_if<std::vector<ActionRecord>>(&entry))
            for (const ActionRecord& action : *actions) objects += 3 + action.stealedstones.size();
    return objects;
}

// --- reading

std::vector<StealedRecord> removalsOf(const Graph& graph, const Value& value) {
    // Goes up to list.size and not to the length of the item array, because a .NET list can keep
    // spare slots behind its last element. The other list readers below do the same.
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
        // Each element is checked by class name before its members are read, as the list's
        // declared element type alone does not prove what an element is.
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

// Chooses the entry type by the declared element type of the list's array, not by looking at the
// elements. An empty list of actions therefore still comes back as an empty vector of actions and
// passes the type check later.
GameEntry listEntryOf(const Graph& graph, const Value& value) {
    ListView list = listOf(graph, value);
    const TypeInfo& element = list.items->element;
    // The game's own classes carry the kind Class and the grids SystemClass, matching userClass
    // and systemClass on the writing side; both kind and name must agree.
    if (element.kind == BinaryType::Class && element.className == "Main+Actions")
        return actionsOf(graph, list);
    if (element.kind == BinaryType::SystemClass && element.className == gridClass)
        return gridsOf(graph, list);
    if (element.kind == BinaryType::Primitive && element.primitive == PrimitiveType::Int32) {
        std::vector<std::int32_t> numbers;
        for (std::int32_t i = 0; i < list.size; ++i) numbers.push_back(int32Of(list.at(i)));
        return numbers;
    }
    // An unknown list does not stop the decoding. Whether it matters depends on its position,
    // which checkEntries decides.
    return OtherEntry{};
}

// Sorts one value of additionals into the matching variant type. Nulls and primitives are dealt
// with first, so that the code after them only handles references to objects.
GameEntry entryOf(const Graph& graph, const Value& value, const Value& oldFields) {
    if (isNull(value)) return std::monostate{};
    if (const auto* primitive = std::get_if<Primitive>(&value)) {
        if (primitive->type == PrimitiveType::Boolean) return primitive->asBool();
        if (primitive->type == PrimitiveType::Int32) return primitive->asInt32();
        return OtherEntry{};
    }
    // Must come before the object is looked into: afterwards the shared list would be read as a
    // second, separate vector of grids, and the next save would write the grids twice.
    if (value == oldFields) return SameAsOldFields{};
    const ObjectBody& body = objectOf(graph, value).body;
    if (const auto* text = std::get_if<StringObject>(&body)) return text->value;
    if (const auto* array = std::get_if<ArrayObject>(&body)) {
        // The size is tested before any name is copied, so an array with a huge declared length
        // costs nothing here. An array of 1025 strings becomes OtherEntry, one of 1024 is still
        // read.
        if (array->element.kind != BinaryType::String || array->size() > maxNameList) return OtherEntry{};
        return stringVectorOf(graph, value, maxNameList);
    }
    // The name is compared only up to the element type, because the rest spells out that type and
    // its library; listEntryOf then tells the lists apart.
    if (layoutOf(graph, std::get<ClassObject>(body)).name.starts_with("System.Collections.Generic.List`1[["))
        return listEntryOf(graph, value);
    return OtherEntry{};
}

// Copies the root object's members into a record. Members are found by name, so their order in the
// file does not matter here. The values are of the right type but otherwise as found:
// CountOfPlayer may be any Int32 until checkSavedGame has run.
SaveGameRecord recordOf(const Graph& graph) {
    const ClassObject& root = rootClass(graph, "SaveGameData");
    // Returns a reference into the graph, so the graph must stay in place while the record is
    // being filled.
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
    // Entries of mixed types need an array declared with Object elements. A list of, say, Int32 is
    // refused as a whole rather than read as if its numbers were entries.
    if (additionals.items->element.kind != BinaryType::Object)
        throw FormatError("additionals is not a list of objects");
    // Each entry is compared with the root's oldFields reference, which is how a shared list is
    // recognised.
    for (std::int32_t i = 0; i < additionals.size; ++i)
        record.additionals.push_back(entryOf(graph, additionals.at(i), field("oldFields")));
    return record;
}

// --- checking

class ContentCheck {
  public:
    // Keeps a reference, and the content it produces holds pointers into the same record, so the
    // record must outlive both.
    explicit ContentCheck(const SaveGameRecord& record) : record_(record) {}

    // The order matters: checkSeats settles CountOfPlayer, which isSeat uses on the board's
    // owners, and checkBoard sets fieldSize, which isPoint and checkGrid need for the entries.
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

    // Ends the whole check at the first condition that fails; checkSavedGame turns the exception
    // into the returned reason.
    static void require(bool condition, const std::string& what) {
        if (!condition) throw FormatError("saved game: " + what);
    }
    static void length(const std::vector<std::int32_t>& values, std::size_t expected, const char* name) {
        require(values.size() == expected, std::string(name) + " has the wrong length");
    }
    // Both bounds are inclusive. An empty vector passes, so a length check goes with each use.
    static void within(const std::vector<std::int32_t>& values, int low, int high, const char* name) {
        for (std::int32_t value : values)
            require(value >= low && value <= high, std::string(name) + " out of range");
    }
    static bool isPiece(std::int32_t stone) { return stone >= 0 && stone < StonePosSize; }
    bool isPoint(std::int32_t point) const { return point >= 0 && point < content_.fieldSize; }
    // Depends on CountOfPlayer: seat 2 is valid with three players and not with two.
    bool isSeat(std::int32_t seat) const { return seat >= 0 && seat < record_.CountOfPlayer; }

    void checkSeats() {
        require(record_.CountOfPlayer == 2 || record_.CountOfPlayer == 3, "seat count");
        // Comes after the seat count check, since isSeat compares with that count.
        require(isSeat(record_.PlayerTurn), "seat to move");
        // These three numbers are held to the range of seat slots, not to the seats in play. With
        // two players, 2 passes here although it would fail as PlayerTurn. The computer seats may
        // also be -1, the board input's seat may not.
        require(record_.AI1PlayerNumber >= -1 && record_.AI1PlayerNumber <= 2, "first computer seat");
        require(record_.AI2PlayerNumber >= -1 && record_.AI2PlayerNumber <= 2, "second computer seat");
        require(record_.PlayerPlayerNumber >= 0 && record_.PlayerPlayerNumber <= 2,
                "seat of the board input");
        length(record_.AIsPiecestoPlace, 2, "AIsPiecestoPlace");
        // The counters have three slots even in a game for two, whereas AIsPiecestoPlace has two.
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
        // Only after the range check above, as the board number selects the geometry. All later
        // checks of points and grid sizes use this size.
        content_.fieldSize = geometryOf(record_.FieldNumber).FieldSize;
        // Confirms the grid's shape before the loop relies on two cells per point.
        checkGrid(record_.Field);
        for (std::size_t point = 0; point < static_cast<std::size_t>(content_.fieldSize); ++point) {
            // The grid is stored row by row with the owner first and the piece second, so point 4
            // is found in values[8] and values[9].
            std::int32_t owner = record_.Field.values[2 * point];
            std::int32_t stone = record_.Field.values[2 * point + 1];
            bool empty = owner == -1 && stone == -1;
            // A point is either empty, with -1 in both cells, or has a seat in play and a piece
            // from that seat's block. Pieces are numbered in blocks of PiecesPerSeatSlot: if that
            // were 12, piece 25 would belong to seat 2, because 25 / 12 = 2. A single -1 fails,
            // since it is neither a seat nor a piece.
            require(empty || (isSeat(owner) && isPiece(stone) && stone / PiecesPerSeatSlot == owner),
                    "board grid");
        }
        length(record_.StonePos, StonePosSize, "StonePos");
        // One entry per piece number, holding a point of this board or -1. The upper bound depends
        // on the board, so a save whose positions belong to a larger board is refused.
        within(record_.StonePos, -1, content_.fieldSize - 1, "StonePos");
        // The list has a fixed length of two slots per point, and CountOfStealedStones says how
        // many from the front are in use. On a board of 24 points that means 48 slots and a count
        // from 0 to 48.
        length(record_.StealedStones, 2 * static_cast<std::size_t>(content_.fieldSize), "StealedStones");
        within(record_.StealedStones, -1, StonePosSize - 1, "StealedStones");
        require(record_.CountOfStealedStones >= 0 && record_.CountOfStealedStones <= 2 * content_.fieldSize,
                "CountOfStealedStones");
        // Slots within the count must name a piece, while those behind it may stay at -1. The
        // count was bounded above, which keeps this index inside the list.
        for (std::int32_t i = 0; i < record_.CountOfStealedStones; ++i)
            require(isPiece(record_.StealedStones[static_cast<std::size_t>(i)]), "removed piece");
        for (const Int32Grid& grid : record_.oldFields) checkGrid(grid);
    }

    // Compares the size only and leaves the cells alone. It needs fieldSize, so checkBoard has to
    // set that first.
    void checkGrid(const Int32Grid& grid) const {
        require(grid.rows == content_.fieldSize && grid.columns == 2, "a board grid of the wrong size");
    }

    // Returns the entry as T, or fails with its index in the message. The type must match exactly:
    // an Int32 of 1 is no bool. The index is not tested here, so callers compare it with the count
    // beforehand. The reference points into the record.
    template <class T> const T& entry(std::size_t index) const {
        const auto* value = std::get_if<T>(&record_.additionals[index]);
        require(value != nullptr, "entry " + std::to_string(index) + " of the wrong type");
        return *value;
    }

    // Entries are known by position alone, so a new one can only go at the end. A list may stop
    // early: with three entries, playerStones, jump and undoActions are set and the later fields
    // of the content keep their defaults. Entries past index 8 are not looked at.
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
        // For this number and for roundWithoutMills the type is checked but not the range.
        if (count > 4) content_.difficulty = entry<std::int32_t>(4);
        if (count > 5) checkOldRounds();
        if (count > 6) content_.roundWithoutMills = entry<std::int32_t>(6);
        // The plan memory is skipped whenever the loading game has no use for it, so whatever stands
        // there cannot break the file; a list that does not fit this board is dropped the same way.
        if (count > 7) {
            const auto* stones = std::get_if<std::vector<std::int32_t>>(&record_.additionals[7]);
            // One value outside the board drops the whole list, while an empty list passes and is
            // kept. -1 is allowed beside the points.
            if (stones && std::all_of(stones->begin(), stones->end(),
                                      [this](std::int32_t p) { return p >= -1 && p < content_.fieldSize; }))
                content_.secondStones = stones;
        }
        if (count > 8) {
            // A null list of names restores three null names.
            if (std::holds_alternative<std::monostate>(record_.additionals[8])) {
                // Tells a null list apart from an entry that is not there at all, which leaves
                // this flag at its default.
                content_.nullPlayerNames = true;
            } else {
                content_.playerNames = &entry<std::vector<std::optional<std::string>>>(8);
                // The list must have three places, but a single name in it may be null.
                require(content_.playerNames->size() == 3, "PlayerNames must hold three names");
            }
        }
    }

    // Checks the undo records that point into the board and the piece table. Unlike the plan
    // memory, one bad record refuses the whole save.
    void checkUndoActions(const std::vector<ActionRecord>& actions) {
        for (const ActionRecord& action : actions) {
            // Here from may be -1 as well as a point, while the removals below must name a real
            // point. Player numbers go up to 2 whatever the seat count.
            require(isPiece(action.StoneNumber) && (action.from == -1 || isPoint(action.from)) &&
                        action.playernumber >= 0 && action.playernumber <= 2,
                    "undo record");
            for (const StealedRecord& removal : action.stealedstones)
                require(isPiece(removal.stealedStone) && isPoint(removal.stealedfrom) &&
                            removal.steaedfromPlayer >= 0 && removal.steaedfromPlayer <= 2,
                        "undo removal record");
        }
        // Set once the loop has passed all records, so the pointer never leads to a list that
        // failed.
        content_.undoActions = &actions;
    }

    // The old rounds are either the record's own oldFields or a separate list of grids, and the
    // content gets a pointer to whichever it is.
    void checkOldRounds() {
        const GameEntry& value = record_.additionals[5];
        if (std::holds_alternative<SameAsOldFields>(value)) {
            // These grids need no second look, because checkBoard has already compared their
            // sizes.
            content_.oldRounds = &record_.oldFields;
            return;
        }
        content_.oldRounds = &entry<std::vector<Int32Grid>>(5);
        for (const Int32Grid& grid : *content_.oldRounds) checkGrid(grid);
    }
};

} // namespace

// Writes the record as it stands, without the checks of checkSavedGame. What can fail is caught as
// a FormatError, such as an entry of unknown type.
nrbf::Expected<std::vector<std::uint8_t>> encodeSavedGame(const SaveGameRecord& record) {
    try {
        Graph graph;
        graph.reserve(objectsIn(record));
        GameLayouts layouts = layoutsOf(graph);
        // Added before the entries, because an entry may refer to this list, and the same Ref is
        // used again for the root's oldFields member.
        Ref oldFields = addGridList(graph, record.oldFields);
        std::vector<Value> entries;
        for (const GameEntry& entry : record.additionals)
            entries.push_back(entryValue(graph, layouts, entry, oldFields));
        Ref additionals = addList(graph, objectListClass, TypeInfo::of(BinaryType::ObjectArray),
                                  objectItems(std::move(entries)));
        auto ints = [&](const std::vector<std::int32_t>& values) { return addInt32Vector(graph, values); };
        auto text = [&](const std::optional<std::string>& value) { return addOptionalString(graph, value); };
        // The root comes last, when all its children have Refs. Its values must follow the order
        // of the "SaveGameData" layout in layoutsOf: two neighbours of the same type, such as
        // PlayerMills and StonesSet, would swap without any error here.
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

// Fails in two stages: read reports bytes that form no graph, and recordOf throws when the graph
// is not a saved game. A record returned from here has not been range-checked.
nrbf::Expected<SaveGameRecord> decodeSavedGame(std::span<const std::uint8_t> bytes) {
    auto graph = read(bytes);
    if (!graph) return graph.error();
    try {
        return recordOf(*graph);
    } catch (const FormatError& error) {
        return Error{error.what()};
    }
}

// Returns a view, not a copy: the content points at the record and at lists inside it, so the
// caller must keep the record alive and unchanged for as long as the content is used.
nrbf::Expected<SavedGameContent> checkSavedGame(const SaveGameRecord& record) {
    try {
        return ContentCheck(record).run();
    } catch (const FormatError& error) {
        return Error{error.what()};
    }
}

// Only joins the names; it neither creates the folder nor tests that the file exists.
std::filesystem::path savedGamePath(const std::string& dataFolder) {
    return std::filesystem::path(dataFolder) / savedGameFileName;
}

} // namespace quarnix

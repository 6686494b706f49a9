/*
 * Holds the writer to exact bytes, to a lossless round trip through the reader and to refusal of
 * inconsistent graphs, and the JSON printer to its text. A test builds a Graph bottom up, since a
 * parent needs the Ref of each child, and sets the root before calling write or toJson. The two
 * outputs number objects differently: the expected streams give the root id 1 and count on from
 * there, while the JSON shows the ids the graph itself handed out in order of adding.
 */
#include "StreamBytes.h"

#include "storage/nrbf/Access.h"
#include "storage/nrbf/Builder.h"
#include "storage/nrbf/GenericList.h"
#include "storage/nrbf/Json.h"
#include "storage/nrbf/Reader.h"
#include "storage/nrbf/Writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace quarnix::nrbf;

namespace {

const std::string objectList = listClassName("System.Object", platformLibrary);

} // namespace

// Header, library, root with member types, a string inline where first met and referenced after,
// the list following at top level, its backing array after it with boxed entries.
TEST(NrbfWriter, LaysOutAGraphAsThePlatformDoes) {
    Graph graph;
    std::size_t record = classLayout(graph, "Rec", std::string("Lib"),
                                     {{"n", TypeInfo::primitiveOf(PrimitiveType::Int32)},
                                      {"s", TypeInfo::of(BinaryType::String)},
                                      {"t", TypeInfo::of(BinaryType::String)},
                                      {"u", TypeInfo::of(BinaryType::String)},
                                      {"additionals", TypeInfo::systemClass(objectList)}});
    // One string goes into both s and t, so the stream must hold its text once, inline at s, and
    // only a reference to its id at t.
    Ref a = addString(graph, "a");
    Ref list = addList(graph, objectList, TypeInfo::of(BinaryType::ObjectArray),
                       objectItems({Primitive::boolean(true), Primitive::int32(5), addString(graph, "x"),
                                    std::monostate{}}));
    graph.root = addObject(graph, record, {Primitive::int32(7), a, a, std::monostate{}, list}).id;

    StreamBytes expected;
    expected.header(1).library(2, "Lib");
    expected.u8(5).i32(1).str("Rec").i32(5).str("n").str("s").str("t").str("u").str("additionals");
    // One type byte for each of the five members, then extra data only for those that need it: 8
    // (Int32) for n and the class name for additionals. The strings have none. The closing 2 is
    // the library id.
    expected.u8s({0, 1, 1, 1, 3}).u8(8).str(objectList).i32(2);
    // The 7 is four bare bytes because the class record already gave its type. Reference 4 points
    // forward: the list gets its id here, but its record comes after the whole root.
    expected.i32(7).string(3, "a").reference(3).null().reference(4);
    expected.u8(4).i32(4).str(objectList).i32(3).str("_items").str("_size").str("_version");
    expected.u8s({5, 0, 0}).u8s({8, 8}).reference(5).i32(4).i32(4);
    // Entries of an object array have no declared type, so each number carries its own: 8, 1, 1 is
    // a boxed Boolean that is true, and 8, 8 introduces the Int32 5.
    expected.u8(16).i32(5).i32(4).u8s({8, 1, 1}).u8s({8, 8}).i32(5).string(6, "x").null();
    expected.end();

    auto bytes = write(graph);
    ASSERT_TRUE(bytes) << bytes.error().message;
    EXPECT_EQ(*bytes, expected.bytes);
}

TEST(NrbfWriter, SecondInstanceOfAClassUsesClassWithId) {
    Graph graph;
    std::size_t point =
        classLayout(graph, "Point", std::string("Lib"), {{"x", TypeInfo::primitiveOf(PrimitiveType::Int32)}});
    std::size_t pair =
        classLayout(graph, "Pair", std::string("Lib"),
                    {{"a", TypeInfo::userClass("Point", "Lib")}, {"b", TypeInfo::userClass("Point", "Lib")}});
    Ref first = addObject(graph, point, {Primitive::int32(1)});
    Ref second = addObject(graph, point, {Primitive::int32(2)});
    graph.root = addObject(graph, pair, {first, second}).id;

    StreamBytes expected;
    expected.header(1).library(2, "Lib");
    expected.u8(5)
        .i32(1)
        .str("Pair")
        .i32(2)
        .str("a")
        .str("b")
        .u8s({4, 4})
        .str("Point")
        .i32(2)
        .str("Point")
        .i32(2);
    // This 2 is Pair's own library id and ends its class record; the two before it belong to the
    // types of a and b. Both points are referred to before either is written.
    expected.i32(2).reference(3).reference(4);
    expected.intClass(3, "Point", {"x"}, 2).i32(1);
    // Record type 1 repeats no layout: it gives the new object's id 4, then id 3, the earlier
    // object whose record described Point, then the value of x.
    expected.u8(1).i32(4).i32(3).i32(2);
    expected.end();

    auto bytes = write(graph);
    ASSERT_TRUE(bytes) << bytes.error().message;
    EXPECT_EQ(*bytes, expected.bytes);
}

TEST(NrbfWriter, MergesRunsOfNullsAsThePlatformDoes) {
    Graph graph;
    ArrayObject items = objectItems({});
    // The sum spells out the runs: one null, a value, two nulls, a value, 255 nulls, a value, 256
    // nulls, 517 entries in all. Only the values are stored below, by index, so 4 is 1 + 1 + 2 and
    // 260 is 4 + 1 + 255.
    items.lengths = {1 + 1 + 2 + 1 + 255 + 1 + 256};
    items.entries = {{1, Primitive::int32(1)}, {4, Primitive::int32(2)}, {260, Primitive::int32(3)}};
    graph.root = graph.add(std::move(items));

    StreamBytes expected;
    expected.header().u8(16).i32(1).i32(517);
    // A single null is record 10, and longer runs use record 13 with a one-byte count. That count
    // ends at 255, so the last run of 256 needs record 14 with a four-byte count.
    expected.null().u8s({8, 8}).i32(1).u8s({13, 2}).u8s({8, 8}).i32(2).u8s({13, 255}).u8s({8, 8}).i32(3);
    expected.u8(14).i32(256).end();

    auto bytes = write(graph);
    ASSERT_TRUE(bytes) << bytes.error().message;
    EXPECT_EQ(*bytes, expected.bytes);
}

// Arrays of every shape the files use or a platform writer may use survive a round trip, and a
// second round trip gives the same bytes.
TEST(NrbfWriter, RoundTripsArraysOfEveryShape) {
    Graph graph;
    Ref grid = addInt32Grid(graph, Int32Grid{3, 2, {-1, -1, 0, 4, 1, 17}});
    ArrayObject jagged = referenceItems(TypeInfo::systemClass("System.Int32[,]"), {grid, grid});
    jagged.shape = ArrayShape::Jagged;
    Ref jaggedRef{graph.add(std::move(jagged))};
    ArrayObject offset{ArrayShape::Rectangular, {2, 1}, {5, -3}, TypeInfo::of(BinaryType::String), {}, {}};
    // Entries are keyed by flat position from zero, whatever the lower bounds: 1 is the second of
    // the 2 × 1 elements, at [6, -3].
    offset.entries = {{1, addString(graph, "b")}};
    Ref offsetRef{graph.add(std::move(offset))};
    std::vector<std::optional<std::string>> names{"You", std::nullopt, "KI2"};
    Ref strings = addStringVector(graph, names);
    ArrayObject chars = int32Items({});
    chars.element = TypeInfo::primitiveOf(PrimitiveType::Char);
    // The helper was given no items, so length and primitives are set by hand and must agree. The
    // two characters take two and three bytes in UTF-8, which shows up a reader that assumes a
    // fixed element width.
    chars.lengths = {2};
    chars.primitives = {{PrimitiveType::Char, 0xDF}, {PrimitiveType::Char, 0x20AC}};
    Ref charsRef{graph.add(std::move(chars))};
    graph.root = graph.add(objectItems({grid, jaggedRef, offsetRef, strings, charsRef}));

    auto first = write(graph);
    ASSERT_TRUE(first) << first.error().message;
    auto back = read(*first);
    ASSERT_TRUE(back) << back.error().message;
    const ArrayObject& root = arrayOf(*back, Ref{back->root});
    EXPECT_EQ(int32GridOf(*back, root.at(0)), (Int32Grid{3, 2, {-1, -1, 0, 4, 1, 17}}));
    const ArrayObject& jaggedBack = arrayOf(*back, root.at(1));
    EXPECT_EQ(jaggedBack.shape, ArrayShape::Jagged);
    EXPECT_EQ(std::get<Ref>(jaggedBack.at(0)), std::get<Ref>(jaggedBack.at(1))) << "one grid, shared";
    EXPECT_EQ(std::get<Ref>(jaggedBack.at(0)), std::get<Ref>(root.at(0)));
    const ArrayObject& offsetBack = arrayOf(*back, root.at(2));
    EXPECT_EQ(offsetBack.lowerBounds, (std::vector<std::int32_t>{5, -3}));
    EXPECT_EQ(stringOf(*back, offsetBack.at(1)), "b");
    EXPECT_EQ(stringVectorOf(*back, root.at(3), 3), names);
    EXPECT_EQ(arrayOf(*back, root.at(4)).primitives[1].bits, 0x20AC);

    auto second = write(*back);
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(*second, *first);
}

TEST(NrbfWriter, RefusesInconsistentGraphs) {
    auto rootOf = [](Graph& graph) -> ClassObject& {
        return std::get<ClassObject>(graph.objectAt(*graph.indexOf(graph.root)).body);
    };
    // Starts from a consistent graph, with n at index 0 and s at index 1, and makes one change, so
    // a refusal can come only from that change.
    auto graphWith = [&](auto change) {
        Graph graph;
        std::size_t record = classLayout(
            graph, "Rec", std::string("Lib"),
            {{"n", TypeInfo::primitiveOf(PrimitiveType::Int32)}, {"s", TypeInfo::of(BinaryType::String)}});
        graph.root = addObject(graph, record, {Primitive::int32(1), addString(graph, "s")}).id;
        change(graph);
        return graph;
    };
    auto setMember = [&](std::size_t index, auto makeValue) {
        return graphWith([&](Graph& graph) {
            // makeValue may add an object to the graph, so it runs before rootOf takes a reference
            // into the graph's storage.
            Value value = makeValue(graph);
            rootOf(graph).members[index] = value;
        });
    };
    struct Case {
        const char* what;
        Graph graph;
    };
    Case cases[] = {
        {"member missing", graphWith([&](Graph& graph) { rootOf(graph).members.pop_back(); })},
        {"string in an Int32 member",
         setMember(0, [](Graph& graph) { return Value{addString(graph, "1")}; })},
        {"number in a string member", setMember(1, [](Graph&) { return Value{Primitive::int32(1)}; })},
        {"array in a string member",
         setMember(1, [](Graph& graph) { return Value{addInt32Vector(graph, std::vector<int>{})}; })},
        {"dangling reference", setMember(1, [](Graph&) { return Value{Ref{99}}; })},
        {"root missing", graphWith([](Graph& graph) { graph.root = 99; })},
    };
    for (const Case& c : cases) EXPECT_FALSE(write(c.graph)) << c.what;
}

TEST(NrbfJson, PrintsSharedObjectsOnceAndShortensNullRuns) {
    Graph graph;
    std::size_t node = classLayout(
        graph, "Node", std::string("Lib \"1\""),
        {{"name", TypeInfo::of(BinaryType::String)}, {"items", TypeInfo::of(BinaryType::Object)}});
    ArrayObject items = objectItems({Primitive::boolean(false), std::monostate{}});
    // Index 1 is null already and the longer length adds five more, so 1 to 6 print as one run of
    // six.
    items.lengths = {7};
    Ref itemsRef{graph.add(std::move(items))};
    Ref shared = addObject(graph, node, {addString(graph, "a\tb"), itemsRef});
    graph.root = graph.add(objectItems({shared, shared, Primitive::int32(-2)}));

    EXPECT_EQ(toJson(graph),
              "{\"root\":{\"$id\":4,\"array\":\"Single\",\"lengths\":[3],\"element\":\"Object\",\"values\":["
              "{\"$id\":3,\"class\":\"Node\",\"library\":\"Lib \\\"1\\\"\",\"members\":{\"name\":\"a\\tb\","
              "\"items\":{\"$id\":1,\"array\":\"Single\",\"lengths\":[7],\"element\":\"Object\",\"values\":["
              "false,{\"$nulls\":6}]}}},{\"$ref\":3},-2]}}\n");
}

// The reader refuses a file whose text is not UTF-8, but a graph built in memory holds whatever bytes
// it was given (a name as it was typed): a stray byte, a cut sequence, an overlong form, a surrogate.
// Names and values alike still print, as U+FFFD, and the dump stays JSON.
TEST(NrbfJson, PrintsTextThatIsNotUtf8AsReplacementCharacters) {
    Graph graph;
    std::size_t layout = classLayout(graph, "Bad\xC3", std::string("Lib\xFF"),
                                     {{"n\xC0\x80", TypeInfo::of(BinaryType::String)},
                                      {"b", TypeInfo::of(BinaryType::String)},
                                      {"ok", TypeInfo::of(BinaryType::String)}});
    // ED A0 80 is the three-byte pattern of the surrogate U+D800, and FF and FE occur nowhere in
    // UTF-8.
    graph.root = addObject(graph, layout,
                           {addString(graph, "x\xED\xA0\x80y"), addString(graph, "\xFF\xFE"),
                            addString(graph, "caf\xC3\xA9\x01")})
                     .id;

    std::string json;
    ASSERT_NO_THROW(json = toJson(graph));
    // The ordered type keeps members as printed, so begin() below is the first of them; the
    // sorting json type would put b there.
    const auto parsed = nlohmann::ordered_json::parse(json);
    const auto& root = parsed.at("root");
    EXPECT_EQ(root.at("class"), "Bad\xEF\xBF\xBD");
    EXPECT_EQ(root.at("library"), "Lib\xEF\xBF\xBD");
    const auto& members = root.at("members");
    ASSERT_EQ(members.size(), 3u);
    const std::string first = members.begin().key();
    // Four bytes are the letter and one U+FFFD. How many more marks follow for the rest of the bad
    // sequence is left open.
    EXPECT_EQ(first.substr(0, 4), "n\xEF\xBF\xBD") << first;
    EXPECT_EQ(members.at(first).get<std::string>().substr(0, 4), "x\xEF\xBF\xBD");
    EXPECT_EQ(members.at("b"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(members.at("ok"), "caf\xC3\xA9\x01") << "valid UTF-8 stays as it is";
    EXPECT_NE(json.find("\"caf\xC3\xA9\\u0001\""), std::string::npos) << json;
}

TEST(NrbfJson, PrintsNumbersAsTheShortestDigitsThatReadBack) {
    auto boxed = [](PrimitiveType type, std::uint64_t bits) {
        Graph graph;
        graph.root = graph.add(objectItems({Primitive{type, bits}}));
        const std::string json = toJson(graph);
        const std::string before = "\"values\":[";
        const auto start = json.find(before) + before.size();
        // The last "]}}" closes the values, the array object and the outer object, so what lies
        // before it is the one printed value.
        return json.substr(start, json.rfind("]}}") - start);
    };
    auto doubleBits = [](double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    auto singleBits = [](float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return std::uint64_t{bits};
    };
    struct Case {
        PrimitiveType type;
        std::uint64_t bits;
        const char* printed;
    };
    // JSON has no NaN or infinity, so these print as strings. 0.1f prints as 0.1 because the
    // digits need only read back as a Single, not as the nearby double it widens to. The all-ones
    // and top-bit patterns are the largest UInt64 and the smallest Int64.
    for (const Case& c : {
             Case{PrimitiveType::Double, doubleBits(0.1), "0.1"},
             Case{PrimitiveType::Double, doubleBits(-2.0), "-2.0"},
             Case{PrimitiveType::Double, doubleBits(1e300), "1e+300"},
             Case{PrimitiveType::Double, doubleBits(std::numeric_limits<double>::quiet_NaN()), "\"NaN\""},
             Case{PrimitiveType::Double, doubleBits(-std::numeric_limits<double>::infinity()),
                  "\"-Infinity\""},
             Case{PrimitiveType::Single, singleBits(0.1f), "0.1"},
             Case{PrimitiveType::Single, singleBits(3.4028235e38f), "3.4028235e+38"},
             Case{PrimitiveType::Single, singleBits(std::numeric_limits<float>::infinity()), "\"Infinity\""},
             Case{PrimitiveType::UInt64, ~std::uint64_t{0}, "18446744073709551615"},
             Case{PrimitiveType::Int64, std::uint64_t{1} << 63, "-9223372036854775808"},
             Case{PrimitiveType::Char, 0x20AC, "\"\xE2\x82\xAC\""},
         })
        EXPECT_EQ(boxed(c.type, c.bits), c.printed) << primitiveName(c.type);
}

// Each object holds the next, far deeper than a recursive printer's call stack would allow.
TEST(NrbfJson, PrintsADeepGraphWithoutRecursion) {
    constexpr int depth = 200000;
    const StreamBytes s = StreamBytes::deepChain(depth);
    auto graph = read(s.bytes);
    ASSERT_TRUE(graph) << graph.error().message;
    const std::string json = toJson(*graph);
    EXPECT_EQ(
        json.rfind("{\"root\":{\"$id\":1,\"class\":\"Node\",\"library\":\"L\",\"members\":{\"next\":", 0),
        0u);
    const auto null = json.find("null");
    ASSERT_NE(null, std::string::npos);
    EXPECT_EQ(json.find_first_not_of('}', null + 4), json.size() - 1) << "only the closing braces follow";
    // Each object closes two braces, its own and that of its members, and the outer object one
    // more: 2 × 199998 + 1 = 399997.
    EXPECT_EQ(json.size() - 1 - (null + 4), 2 * graph->objects().size() + 1);
}

#include "StreamBytes.h"

#include "storage/nrbf/Access.h"
#include "storage/nrbf/Builder.h"
#include "storage/nrbf/GenericList.h"
#include "storage/nrbf/Json.h"
#include "storage/nrbf/Reader.h"
#include "storage/nrbf/Writer.h"

#include <gtest/gtest.h>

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
    Ref a = addString(graph, "a");
    Ref list = addList(graph, objectList, TypeInfo::of(BinaryType::ObjectArray),
                       objectItems({Primitive::boolean(true), Primitive::int32(5), addString(graph, "x"),
                                    std::monostate{}}));
    graph.root = addObject(graph, record, {Primitive::int32(7), a, a, std::monostate{}, list}).id;

    StreamBytes expected;
    expected.header(1).library(2, "Lib");
    expected.u8(5).i32(1).str("Rec").i32(5).str("n").str("s").str("t").str("u").str("additionals");
    expected.u8s({0, 1, 1, 1, 3}).u8(8).str(objectList).i32(2);
    expected.i32(7).string(3, "a").reference(3).null().reference(4);
    expected.u8(4).i32(4).str(objectList).i32(3).str("_items").str("_size").str("_version");
    expected.u8s({5, 0, 0}).u8s({8, 8}).reference(5).i32(4).i32(4);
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
    expected.i32(2).reference(3).reference(4);
    expected.intClass(3, "Point", {"x"}, 2).i32(1);
    expected.u8(1).i32(4).i32(3).i32(2);
    expected.end();

    auto bytes = write(graph);
    ASSERT_TRUE(bytes) << bytes.error().message;
    EXPECT_EQ(*bytes, expected.bytes);
}

TEST(NrbfWriter, MergesRunsOfNullsAsThePlatformDoes) {
    Graph graph;
    ArrayObject items = objectItems({});
    items.lengths = {1 + 1 + 2 + 1 + 255 + 1 + 256};
    items.entries = {{1, Primitive::int32(1)}, {4, Primitive::int32(2)}, {260, Primitive::int32(3)}};
    graph.root = graph.add(std::move(items));

    StreamBytes expected;
    expected.header().u8(16).i32(1).i32(517);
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
    offset.entries = {{1, addString(graph, "b")}};
    Ref offsetRef{graph.add(std::move(offset))};
    std::vector<std::optional<std::string>> names{"You", std::nullopt, "KI2"};
    Ref strings = addStringVector(graph, names);
    ArrayObject chars = int32Items({});
    chars.element = TypeInfo::primitiveOf(PrimitiveType::Char);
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

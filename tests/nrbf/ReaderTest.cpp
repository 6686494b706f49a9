/*
 * Feeds byte streams to read() and checks the resulting graph or the reason given for refusing it.
 * StreamBytes assembles layouts and errors by hand, record by record, while sampleFile() takes a
 * valid file from the game's own writer to be cut and damaged. Values in a graph refer to objects
 * by id, so the checks go through access helpers such as rootClass, member and arrayOf, which look
 * the object up. The last tests cover lists stored as a class with an item array, a size and spare
 * capacity.
 */
#include "StreamBytes.h"

#include "storage/nrbf/Access.h"
#include "storage/nrbf/Builder.h"
#include "storage/nrbf/GenericList.h"
#include "storage/nrbf/Reader.h"
#include "storage/nrbf/Writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace quarnix::nrbf;

namespace {

// Follows the reference to its object. If that object is not a class, std::get throws and the test
// fails. The result points into the graph, so the graph must outlive it.
const ClassObject& asClass(const Graph& graph, const Value& value) {
    return std::get<ClassObject>(objectOf(graph, value).body);
}

// A settings-like graph from the game's own writer, as a valid file to cut and damage.
std::vector<std::uint8_t> sampleFile() {
    Graph graph;
    std::string lib = "Sample, Version=1.0.0.0";
    std::size_t root = classLayout(graph, "SaveData", lib,
                                   {{"Name", TypeInfo::of(BinaryType::String)},
                                    {"Flag", TypeInfo::primitiveOf(PrimitiveType::Boolean)},
                                    {"Grid", TypeInfo::systemClass("System.Int32[,]")},
                                    {"additionals", TypeInfo::systemClass("List")}});
    Ref list =
        addList(graph, listClassName("System.Object", platformLibrary), TypeInfo::of(BinaryType::ObjectArray),
                objectItems({Primitive::boolean(true), Primitive::int32(-3), addString(graph, "x"),
                             std::monostate{}, addInt32Vector(graph, std::vector<std::int32_t>{1, 2})}));
    Ref grid = addInt32Grid(graph, Int32Grid{2, 2, {1, 2, 3, 4}});
    // Values are given in the order of the layout's members, not in the order the objects were
    // added: the list was added before the grid but comes after it here.
    graph.root = addObject(graph, root, {addString(graph, "Sie"), Primitive::boolean(true), grid, list}).id;
    // A failed write gives no bytes, so value() stops the test here instead of handing on an empty
    // file.
    return write(graph).value();
}

} // namespace

// Records a BinaryFormatter may choose that the game's writer does not: members without types, a
// class record inline as a member, a second instance by ClassWithId inline, a forward and a backward
// reference, an array with lower bounds, boxed values, ids with gaps, and bytes after the end record.
TEST(NrbfReader, ReadsEveryLayoutThePlatformMayChoose) {
    StreamBytes s;
    s.header(1).library(2, "Old.Library, Version=0.9");
    // Gives id 1, the class name, five member names and library 2, but no types. Each member value
    // that follows must therefore show by its own record what it is.
    s.u8(3).i32(1).str("Holder").i32(5).str("a").str("b").str("c").str("d").str("e").i32(2);
    // The 64-bit value is written as two halves, low first: -5 and then -1, whose set bits extend
    // the sign.
    s.u8(8).u8(9).i32(-5).i32(-1);                                 // a: boxed Int64 -5
    s.intClass(5, "Child", {"x"}, 2).i32(7);                       // b: inline class
    s.reference(9);                                                // c: forward reference
    // The new object is 6, its layout is that of object 5, and 8 is the value of x. No names are
    // repeated, so the reader must remember the layout of 5.
    s.u8(1).i32(6).i32(5).i32(8);                                  // d: ClassWithId, same metadata as b
    s.string(7, "\xC3\xA9");                                       // e
    // Two dimensions of length 2 with lower bounds 1 and 0 need exactly four elements: one
    // reference, a run of two nulls and one boxed value.
    s.u8(7).i32(9).u8(5).i32(2).i32(2).i32(2).i32(1).i32(0).u8(2); // object[1..2, 0..1]
    s.reference(7).u8s({13, 2}).u8(8).u8(6);                       // backward ref, two nulls, boxed Double
    double half = 1.5;
    std::uint64_t bits;
    // Copies the bit pattern without converting the number. The loop then writes it lowest byte
    // first, whatever the byte order of the machine.
    std::memcpy(&bits, &half, sizeof bits);
    for (int i = 0; i < 8; ++i) s.u8(static_cast<std::uint8_t>(bits >> (8 * i)));
    s.end().u8s({'t', 'a', 'i', 'l'});

    auto graph = read(s.bytes);
    ASSERT_TRUE(graph) << graph.error().message;
    const ClassObject& root = rootClass(*graph, "Holder");
    EXPECT_EQ(layoutOf(*graph, root).library, "Old.Library, Version=0.9");
    EXPECT_FALSE(layoutOf(*graph, root).memberTypes.has_value());
    Primitive a = std::get<Primitive>(member(*graph, root, "a"));
    EXPECT_EQ(a.type, PrimitiveType::Int64);
    EXPECT_EQ(a.asSigned(), -5);
    const ClassObject& b = asClass(*graph, member(*graph, root, "b"));
    const ClassObject& d = asClass(*graph, member(*graph, root, "d"));
    EXPECT_EQ(int32Of(member(*graph, b, "x")), 7);
    EXPECT_EQ(int32Of(member(*graph, d, "x")), 8);
    // Both objects must share one layout entry, not hold two equal ones.
    EXPECT_EQ(b.layout, d.layout);
    EXPECT_EQ(stringOf(*graph, member(*graph, root, "e")), "\xC3\xA9");

    const ArrayObject& c = arrayOf(*graph, member(*graph, root, "c"));
    EXPECT_EQ(c.shape, ArrayShape::Rectangular);
    EXPECT_EQ(c.lowerBounds, (std::vector<std::int32_t>{1, 0}));
    // Elements are addressed by their flat position from 0, whatever the lower bounds are:
    // position 0 is [1, 0] and position 3 is [2, 1].
    EXPECT_EQ(stringOf(*graph, c.at(0)), "\xC3\xA9");
    EXPECT_TRUE(isNull(c.at(1)));
    EXPECT_TRUE(isNull(c.at(2)));
    EXPECT_EQ(std::get<Primitive>(c.at(3)), (Primitive{PrimitiveType::Double, bits}));
}

TEST(NrbfReader, DecodesEveryPrimitiveType) {
    // The bits are the raw value, filled up with zeros and not sign-extended: the Int16 bytes FE
    // FF become 0xFFFE, not a 64-bit -2. A Char is stored as UTF-8, so its three bytes E2 82 AC
    // become the single code 0x20AC.
    struct Case {
        PrimitiveType type;
        std::vector<std::uint8_t> encoded;
        std::uint64_t bits;
    };
    const Case cases[] = {
        {PrimitiveType::Boolean, {0x01}, 1},
        {PrimitiveType::Byte, {0xFF}, 255},
        {PrimitiveType::Char, {0xE2, 0x82, 0xAC}, 0x20AC},
        {PrimitiveType::Double, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 0x3FF0000000000000},
        {PrimitiveType::Int16, {0xFE, 0xFF}, 0xFFFE},
        {PrimitiveType::Int32, {0x01, 0x02, 0x03, 0x84}, 0x84030201},
        {PrimitiveType::Int64, {1, 0, 0, 0, 0, 0, 0, 0x80}, 0x8000000000000001},
        {PrimitiveType::SByte, {0x80}, 0x80},
        {PrimitiveType::Single, {0, 0, 0x80, 0x3F}, 0x3F800000},
        {PrimitiveType::TimeSpan, {0x10, 0x27, 0, 0, 0, 0, 0, 0}, 10000},
        {PrimitiveType::DateTime, {0, 0, 0, 0, 0, 0, 0, 0x40}, 0x4000000000000000},
        {PrimitiveType::UInt16, {0x34, 0x12}, 0x1234},
        {PrimitiveType::UInt32, {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF},
        {PrimitiveType::UInt64, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ~std::uint64_t{0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(primitiveName(c.type));
        // First the value as a boxed element, where the type stands directly before it, in an
        // object array of length 1.
        StreamBytes boxed;
        boxed.header().u8(16).i32(1).i32(1).u8(8).u8(static_cast<std::uint8_t>(c.type));
        boxed.bytes.insert(boxed.bytes.end(), c.encoded.begin(), c.encoded.end());
        boxed.end();
        auto graph = read(boxed.bytes);
        ASSERT_TRUE(graph) << graph.error().message;
        EXPECT_EQ(std::get<Primitive>(arrayOf(*graph, Ref{1}).at(0)), (Primitive{c.type, c.bits}));

        // Then two values packed behind a single type. If the decoder took too few or too many
        // bytes for the first, the second would come out wrong or the stream would fail.
        StreamBytes dense;
        dense.header().u8(15).i32(1).i32(2).u8(static_cast<std::uint8_t>(c.type));
        for (int i = 0; i < 2; ++i) dense.bytes.insert(dense.bytes.end(), c.encoded.begin(), c.encoded.end());
        dense.end();
        auto array = read(dense.bytes);
        ASSERT_TRUE(array) << array.error().message;
        EXPECT_EQ(arrayOf(*array, Ref{1}).primitives, (std::vector<Primitive>(2, Primitive{c.type, c.bits})));
    }

    // A Decimal is stored as text and does not fit into the bits, so these hold the key under
    // which the graph keeps the text.
    StreamBytes decimal;
    decimal.header().u8(16).i32(1).i32(1).u8(8).u8(5).str("-12.50").end();
    auto graph = read(decimal.bytes);
    ASSERT_TRUE(graph) << graph.error().message;
    Primitive value = std::get<Primitive>(arrayOf(*graph, Ref{1}).at(0));
    EXPECT_EQ(graph->decimals.at(value.bits), "-12.50");
}

TEST(NrbfReader, RefusesBrokenAndHostileStreams) {
    // Lets each case build its stream within the table; the lambda hands back just the finished
    // bytes.
    auto with = [](auto build) {
        StreamBytes s;
        build(s);
        return s.bytes;
    };
    // The reason is a part of the expected message. It shows that the intended check refused the
    // stream and not some other one that happened to fail first.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Each stream is broken in one respect and otherwise kept short. Several declare far more than
    // they hold, such as 0x7FFFFFFF members, and must be refused because the bytes run out. Two
    // lengths of 0x10000 each look harmless, but their product is 2^32, more elements than a
    // 32-bit count can express.
    const Case cases[] = {
        {"empty file", {}, "header"},
        {"no header first", with([](auto& s) { s.string(1, "x").end(); }), "header"},
        {"unknown version", with([](auto& s) { s.u8(0).i32(1).i32(-1).i32(2).i32(0).end(); }), "version"},
        {"second header", with([](auto& s) { s.header().header().end(); }), "second header"},
        {"no end record", with([](auto& s) { s.header().string(1, "x"); }), "ends inside"},
        {"root missing", with([](auto& s) { s.header(4).string(1, "x").end(); }), "root"},
        {"unknown record", with([](auto& s) { s.header().u8(21).end(); }), "unknown record"},
        {"value outside an object", with([](auto& s) { s.header().reference(1).end(); }), "outside"},
        {"end inside an object", with([](auto& s) { s.header().u8(16).i32(1).i32(2).null().end(); }),
         "inside"},
        {"duplicate id", with([](auto& s) { s.header().string(1, "x").string(1, "y").end(); }), "duplicate"},
        {"object id 0", with([](auto& s) { s.header(0).string(0, "x").end(); }), "id 0"},
        {"dangling reference", with([](auto& s) { s.header().u8(16).i32(1).i32(1).reference(7).end(); }),
         "missing"},
        {"reference of the wrong kind",
         with([](auto& s) { s.header().u8(17).i32(1).i32(1).reference(2).u8(16).i32(2).i32(0).end(); }),
         "wrong kind"},
        {"inline record of the wrong kind",
         with([](auto& s) { s.header().u8(17).i32(1).i32(1).u8(16).i32(2).i32(0).end(); }), "wrong kind"},
        {"metadata id of a string",
         with([](auto& s) { s.header(2).string(1, "x").u8(1).i32(2).i32(1).end(); }), "not a class"},
        {"unknown library", with([](auto& s) { s.header().intClass(1, "C", {"x"}, 9).i32(1).end(); }),
         "library"},
        {"duplicate library", with([](auto& s) { s.header().library(2, "a").library(2, "b").end(); }),
         "library"},
        {"two members of one name", with([](auto& s) {
             // Members are looked up by name, so a second x could not be told from the first.
             s.header().library(2, "L").intClass(1, "C", {"x", "x"}, 2).i32(1).i32(2).end();
         }),
         "two members"},
        {"member count beyond the file",
         with([](auto& s) { s.header().u8(2).i32(1).str("C").i32(0x7FFFFFFF).end(); }), "ends inside"},
        {"array longer than the file",
         with([](auto& s) { s.header().u8(15).i32(1).i32(0x10000000).u8(8).end(); }), "ends inside"},
        {"negative length", with([](auto& s) { s.header().u8(16).i32(1).i32(-1).end(); }), "negative"},
        {"rank 33", with([](auto& s) { s.header().u8(7).i32(1).u8(2).i32(33).end(); }), "rank"},
        {"rank 2 for a single array", with([](auto& s) { s.header().u8(7).i32(1).u8(0).i32(2).end(); }),
         "rank"},
        {"more elements than an array can hold",
         with([](auto& s) { s.header().u8(7).i32(1).u8(2).i32(2).i32(0x10000).i32(0x10000).u8(2).end(); }),
         "too large"},
        {"null run beyond its array", with([](auto& s) {
             // The array has room for three elements and the run claims four.
             s.header().u8(16).i32(1).i32(3).u8s({13, 4}).end();
         }),
         "overruns"},
        {"empty null run", with([](auto& s) {
             // A run of no elements would not move the array forward; it is refused with the same
             // message as one that is too long.
             s.header().u8(16).i32(1).i32(3).u8s({13, 0}).end();
         }),
         "overruns"},
        {"null run in a class", with([](auto& s) {
             // The run would fit the two members exactly, and is still refused because runs belong
             // to arrays.
             s.header().u8(2).i32(1).str("C").i32(2).str("a").str("b").u8s({13, 2}).end();
         }),
         "outside an array"},
        {"boxed value in a string array",
         with([](auto& s) { s.header().u8(17).i32(1).i32(1).u8(8).u8(8).i32(1).end(); }), "boxed"},
        {"String as a primitive type", with([](auto& s) { s.header().u8(15).i32(1).i32(1).u8(18).end(); }),
         "primitive"},
        {"string length of six bytes", with([](auto& s) {
             // Each byte carries seven bits of the length. The first four add nothing, and the
             // fifth puts 0x10 at bit 28, which makes 2^32 and exceeds a 32-bit length.
             s.header().u8(6).i32(1).u8s({0x80, 0x80, 0x80, 0x80, 0x10}).end();
         }),
         "length"},
        {"string that is not UTF-8", with([](auto& s) { s.header().string(1, "\xC0\xAF").end(); }), "UTF-8"},
        {"surrogate in a string", with([](auto& s) { s.header().string(1, "\xED\xA0\x80").end(); }), "UTF-8"},
        {"bad Decimal text", with([](auto& s) { s.header().u8(15).i32(1).i32(1).u8(5).str("1e5").end(); }),
         "Decimal"},
        {"reference cycle", with([](auto& s) {
             // Object 1 has a single member, which refers to object 1 itself.
             s.header()
                 .library(2, "L")
                 .u8(5)
                 .i32(1)
                 .str("C")
                 .i32(1)
                 .str("self")
                 .u8(2)
                 .i32(2)
                 .reference(1)
                 .end();
         }),
         "cycle"},
    };
    for (const Case& c : cases) {
        auto graph = read(c.bytes);
        // Stops the test if the stream was accepted, since there would be no error message to read
        // below.
        ASSERT_FALSE(graph) << c.what;
        EXPECT_NE(graph.error().message.find(c.reason), std::string::npos)
            << c.what << ": " << graph.error().message;
    }
}

// Uses the same self-referring stream that is refused by default above. Only the option differs,
// so the refusal is a choice of the caller and not a limit of the reader.
TEST(NrbfReader, CyclesAreReadWhenAskedFor) {
    StreamBytes s;
    s.header().library(2, "L").u8(5).i32(1).str("C").i32(1).str("self").u8(2).i32(2).reference(1).end();
    ReadOptions options;
    options.allowCycles = true;
    auto graph = read(s.bytes, options);
    ASSERT_TRUE(graph) << graph.error().message;
    // The member keeps the id of its own holder, so code that follows references in such a graph
    // must guard against going round for ever.
    EXPECT_EQ(std::get<Ref>(member(*graph, rootClass(*graph, "C"), "self")).id, 1);
}

TEST(NrbfReader, EveryCutOfAValidFileIsAnError) {
    std::vector<std::uint8_t> file = sampleFile();
    // The whole file must be readable first, or the cuts would fail for a reason that has nothing
    // to do with cutting.
    ASSERT_TRUE(read(file));
    for (std::size_t length = 0; length + 1 < file.size(); ++length) {
        std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(read(cut)) << "cut at " << length;
    }
}

// Whatever the reader accepts, the writer can write again: the reader hands out only consistent graphs.
TEST(NrbfReader, DamagedBytesGiveAnErrorOrAConsistentGraph) {
    std::vector<std::uint8_t> file = sampleFile();
    for (std::size_t at = 0; at < file.size(); ++at) {
        for (int damage : {0x00, 0x01, 0x0D, 0x7F, 0x80, 0xFF}) {
            // Starts from the intact file each time, so exactly one byte is set and a failure
            // names the position and value that caused it.
            std::vector<std::uint8_t> damaged = file;
            damaged[at] = static_cast<std::uint8_t>(damage);
            auto graph = read(damaged);
            // Both outcomes are allowed, since a changed letter in a name still gives a valid
            // file. An accepted graph must however be complete enough to be written.
            if (graph) {
                EXPECT_TRUE(write(*graph)) << "byte " << at << " set to " << damage;
            }
        }
    }
}

TEST(NrbfReader, LongRunsOfNullsCostNoMemory) {
    StreamBytes s;
    // The array declares 0x7FFFFFFF elements and a single run record fills them all, so a few
    // bytes describe over two thousand million nulls.
    s.header().u8(16).i32(1).i32(0x7FFFFFFF).u8(14).i32(0x7FFFFFFF).end();
    auto graph = read(s.bytes);
    ASSERT_TRUE(graph) << graph.error().message;
    const ArrayObject& array = arrayOf(*graph, Ref{1});
    EXPECT_EQ(array.size(), 0x7FFFFFFF);
    // Trailing nulls are not stored: size() still reports the declared length, and at() answers
    // null for a position that has no entry.
    EXPECT_TRUE(array.entries.empty());
    EXPECT_TRUE(isNull(array.at(0x7FFFFFFE)));
}

// Each object holds the next inline, far deeper than a call stack would allow.
TEST(NrbfReader, DeepNestingIsReadWithoutRecursion) {
    constexpr int depth = 200000;
    const StreamBytes s = StreamBytes::deepChain(depth);
    auto graph = read(s.bytes);
    ASSERT_TRUE(graph) << graph.error().message;
    EXPECT_EQ(graph->objects().size(), static_cast<std::size_t>(depth - 2));
    // Writing and reading back takes the writer through the same depth, so it must do without
    // recursion as well.
    auto again = write(*graph);
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_TRUE(read(*again));
}

TEST(NrbfList, ReadsSizeAndItemsAndRefusesASizeBeyondTheItems) {
    Graph graph;
    std::vector<std::int32_t> values{5, 6, 7};
    graph.root = addList(graph, listClassName("System.Int32", platformLibrary),
                         TypeInfo::primitiveArrayOf(PrimitiveType::Int32), int32Items(values))
                     .id;
    ListView list = listOf(graph, Ref{graph.root});
    EXPECT_EQ(list.size, 3);
    // Three values get a capacity of 4, so the item array is longer than the list. The spare slot
    // at position 3 holds 0 and is no part of the list.
    EXPECT_EQ(list.items->size(), 4);
    EXPECT_EQ(int32Of(list.at(2)), 7);
    EXPECT_EQ(int32Of(list.at(3)), 0);

    // Looks the object up by its id and changes it in place. Member 1 is the size; 5 exceeds the
    // four slots of the item array, so the list can no longer be valid.
    auto& instance = std::get<ClassObject>(graph.objectAt(*graph.indexOf(graph.root)).body);
    instance.members[1] = Primitive::int32(5);
    EXPECT_THROW(listOf(graph, Ref{graph.root}), FormatError);
}

TEST(NrbfList, CapacityGrowsAsThePlatformsList) {
    // An empty list has no capacity, the first item brings 4, and from there the capacity doubles
    // until the count fits: 5 needs 8, 9 and 11 need 16, and 17 needs 32.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {9, 16}, {11, 16}, {17, 32}};
    for (auto [count, capacity] : cases) EXPECT_EQ(listCapacity(count), capacity) << count;
}

/*
 * Typed lookups on a graph: a slot value is resolved to its object, the object's kind is checked,
 * and its contents are handed back or a FormatError is thrown. Object lookups go through objectOf,
 * which follows a Ref by id, while scalar reads go through primitiveOf, which finds the value in
 * the slot itself and needs no graph. Results returned by reference point into the graph or the
 * value passed in and last only as long as those do; the string, vector and grid readers return
 * copies.
 */
#include "storage/nrbf/Access.h"

#include "storage/nrbf/Error.h"

namespace quarnix::nrbf {

namespace {

// Matches the type exactly, with no widening: an Int16 holding 5 is refused where an Int32 is
// asked for. Null and a Ref are refused too, since get_if yields nullptr for them.
const Primitive& primitiveOf(const Value& value, PrimitiveType type) {
    const auto* primitive = std::get_if<Primitive>(&value);
    if (primitive == nullptr || primitive->type != type)
        throw FormatError(std::string("expected a value of type ") + primitiveName(type));
    return *primitive;
}

// For BinaryType::Primitive this does not look at which primitive the array holds; int32VectorOf
// finds that out element by element.
const ArrayObject& vectorOf(const Graph& graph, const Value& value, BinaryType element) {
    const ArrayObject& array = arrayOf(graph, value);
    if (!array.isVector() || array.element.kind != element)
        throw FormatError("expected a one-dimensional array");
    return array;
}

} // namespace

const Object& objectOf(const Graph& graph, const Value& value) {
    const auto* ref = std::get_if<Ref>(&value);
    if (ref == nullptr)
        throw FormatError(isNull(value) ? "unexpected null" : "expected an object, found a value");
    const Object* object = graph.find(ref->id);
    // A Ref is no more than a number, so the id may belong to no object in this graph.
    if (object == nullptr) throw FormatError("reference to missing object " + std::to_string(ref->id));
    return *object;
}

const ClassLayout& layoutOf(const Graph& graph, const ClassObject& instance) {
    if (instance.layout >= graph.layouts.size()) throw FormatError("object of an unknown class");
    return graph.layouts[instance.layout];
}

const ClassObject& classNamed(const Graph& graph, const Value& value, std::string_view name) {
    const auto* instance = std::get_if<ClassObject>(&objectOf(graph, value).body);
    if (instance == nullptr || layoutOf(graph, *instance).name != name)
        throw FormatError("expected an object of class " + std::string(name));
    return *instance;
}

const ClassObject& rootClass(const Graph& graph, std::string_view name) {
    return classNamed(graph, Ref{graph.root}, name);
}

const Value& member(const Graph& graph, const ClassObject& instance, std::string_view name) {
    const ClassLayout& layout = layoutOf(graph, instance);
    // Names and values run in parallel. Stopping at the shorter list means that with three names
    // and two members, the third name is reported as absent instead of being read past the end.
    for (std::size_t i = 0; i < layout.memberNames.size() && i < instance.members.size(); ++i)
        if (layout.memberNames[i] == name) return instance.members[i];
    throw FormatError(layout.name + " has no member " + std::string(name));
}

bool booleanOf(const Value& value) {
    return primitiveOf(value, PrimitiveType::Boolean).asBool();
}

std::int32_t int32Of(const Value& value) {
    return primitiveOf(value, PrimitiveType::Int32).asInt32();
}

std::optional<std::string> stringOf(const Graph& graph, const Value& value) {
    // Null gives nullopt, which stays distinct from an empty string. An inline primitive is not
    // null and is refused by objectOf.
    if (isNull(value)) return std::nullopt;
    const auto* text = std::get_if<StringObject>(&objectOf(graph, value).body);
    if (text == nullptr) throw FormatError("expected a string");
    return text->value;
}

const ArrayObject& arrayOf(const Graph& graph, const Value& value) {
    const auto* array = std::get_if<ArrayObject>(&objectOf(graph, value).body);
    if (array == nullptr) throw FormatError("expected an array");
    return *array;
}

std::vector<std::int32_t> int32VectorOf(const Graph& graph, const Value& value) {
    const ArrayObject& array = vectorOf(graph, value, BinaryType::Primitive);
    std::vector<std::int32_t> values;
    values.reserve(array.primitives.size());
    for (const Primitive& primitive : array.primitives) values.push_back(int32Of(primitive));
    return values;
}

Int32Grid int32GridOf(const Graph& graph, const Value& value) {
    const ArrayObject& array = arrayOf(graph, value);
    if (array.shape != ArrayShape::Rectangular || array.lengths.size() != 2 || !array.holdsPrimitives())
        throw FormatError("expected a two-dimensional array");
    // Empty lower bounds stand for 0 in both dimensions, so the loop then has nothing to refuse.
    for (std::int32_t bound : array.lowerBounds)
        if (bound != 0) throw FormatError("expected a two-dimensional array from index 0");
    Int32Grid grid{array.lengths[0], array.lengths[1], {}};
    grid.values.reserve(array.primitives.size());
    // Row order carries over: in a grid of 2 rows and 3 columns, row 1, column 2 is values[1 * 3 +
    // 2], the last of six.
    for (const Primitive& primitive : array.primitives) grid.values.push_back(int32Of(primitive));
    return grid;
}

std::vector<std::optional<std::string>> stringVectorOf(const Graph& graph, const Value& value,
                                                       std::int64_t maxLength) {
    const ArrayObject& array = vectorOf(graph, value, BinaryType::String);
    // Nulls take no room in the graph but do in the result, so a long declared length has to be
    // refused before the loop grows the vector.
    if (array.size() > maxLength) throw FormatError("string array too long");
    std::vector<std::optional<std::string>> values;
    for (std::int64_t i = 0; i < array.size(); ++i) values.push_back(stringOf(graph, array.at(i)));
    return values;
}

} // namespace quarnix::nrbf

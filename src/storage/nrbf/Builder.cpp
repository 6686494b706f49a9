/*
 * Turns plain values into graph objects, each stored through Graph::add under a fresh id, so the
 * returned Ref is what a parent puts into its slot. Children go in before their parent:
 * addStringVector adds its strings first and the array last, and addObject takes member values
 * that are already made. int32Items, objectItems and referenceItems instead return an array that
 * is not yet in the graph. classLayout supplies the layout index that addObject expects.
 */
#include "storage/nrbf/Builder.h"

namespace quarnix::nrbf {

namespace {

// Sets the length but no elements; the caller fills primitives or entries, whichever suits the
// element kind.
ArrayObject vector(const TypeInfo& element, std::size_t length) {
    return ArrayObject{ArrayShape::Single, {static_cast<std::int32_t>(length)}, {}, element, {}, {}};
}

} // namespace

Ref addString(Graph& graph, std::string text) {
    return Ref{graph.add(StringObject{std::move(text)})};
}

Value addOptionalString(Graph& graph, const std::optional<std::string>& text) {
    if (!text) return std::monostate{};
    return addString(graph, *text);
}

Ref addInt32Vector(Graph& graph, std::span<const std::int32_t> values) {
    return Ref{graph.add(int32Items(values))};
}

Ref addInt32Grid(Graph& graph, const Int32Grid& grid) {
    // The lengths come from rows and columns but the elements from values, so the caller must keep
    // them in step: 2 by 3 needs six values, row by row.
    ArrayObject array{ArrayShape::Rectangular,
                      {grid.rows, grid.columns},
                      {},
                      TypeInfo::primitiveOf(PrimitiveType::Int32),
                      {},
                      {}};
    array.primitives.reserve(grid.values.size());
    for (std::int32_t value : grid.values) array.primitives.push_back(Primitive::int32(value));
    return Ref{graph.add(std::move(array))};
}

Ref addStringVector(Graph& graph, std::span<const std::optional<std::string>> values) {
    ArrayObject array = vector(TypeInfo::of(BinaryType::String), values.size());
    // A missing string leaves a gap: "a", none, "b" gives entries at 0 and 2 with a length of 3.
    // Rising indexes keep entries sorted, as the binary search in ArrayObject::at needs.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i]) array.entries.emplace_back(static_cast<std::int64_t>(i), addString(graph, *values[i]));
    return Ref{graph.add(std::move(array))};
}

Ref addObject(Graph& graph, std::size_t layout, std::vector<Value> members) {
    return Ref{graph.add(ClassObject{layout, std::move(members)})};
}

std::size_t classLayout(Graph& graph, const std::string& name, const std::optional<std::string>& library,
                        const std::vector<MemberDefinition>& members) {
    // For a class already there, the members argument is ignored, so one name and library must
    // come with the same members each time.
    for (std::size_t i = 0; i < graph.layouts.size(); ++i)
        if (graph.layouts[i].name == name && graph.layouts[i].library == library) return i;
    // The type list starts as an empty vector, not as nullopt, because the loop below dereferences
    // the optional.
    ClassLayout layout{name, library, {}, std::vector<TypeInfo>{}};
    for (const auto& definition : members) {
        layout.memberNames.push_back(definition.name);
        layout.memberTypes->push_back(definition.type);
    }
    graph.layouts.push_back(std::move(layout));
    return graph.layouts.size() - 1;
}

ArrayObject int32Items(std::span<const std::int32_t> values) {
    ArrayObject array = vector(TypeInfo::primitiveOf(PrimitiveType::Int32), values.size());
    array.primitives.reserve(values.size());
    for (std::int32_t value : values) array.primitives.push_back(Primitive::int32(value));
    return array;
}

ArrayObject objectItems(std::vector<Value> values) {
    ArrayObject array = vector(TypeInfo::of(BinaryType::Object), values.size());
    // A null is left out of entries but still counts towards the length.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!isNull(values[i])) array.entries.emplace_back(static_cast<std::int64_t>(i), values[i]);
    return array;
}

ArrayObject referenceItems(const TypeInfo& element, const std::vector<Ref>& values) {
    ArrayObject array = vector(element, values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        array.entries.emplace_back(static_cast<std::int64_t>(i), values[i]);
    return array;
}

} // namespace quarnix::nrbf

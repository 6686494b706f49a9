/*
 * Converts between a generic list and its stored form, a class object whose `_items` member refers
 * to a separate backing array. Reading recognises the class by its name prefix and checks the size
 * against that array. Writing pads the entries to a capacity, adds the array, and then adds the
 * list object that refers to it. Lists of the same class name share one layout in the graph.
 */
#include "storage/nrbf/GenericList.h"

#include "storage/nrbf/Access.h"
#include "storage/nrbf/Error.h"

#include <algorithm>

namespace quarnix::nrbf {

namespace {

// Stops right before the element type, so the prefix check accepts a list of whatever element
// type.
constexpr std::string_view listPrefix = "System.Collections.Generic.List`1[[";

std::size_t listLayout(Graph& graph, std::string_view className, const TypeInfo& itemsType) {
    // itemsType counts only when the layout is first made, so a class name must come with the same
    // one each time.
    for (std::size_t i = 0; i < graph.layouts.size(); ++i)
        if (graph.layouts[i].name == className && !graph.layouts[i].library) return i;
    graph.layouts.push_back(ClassLayout{
        std::string(className),
        std::nullopt,
        {"_items", "_size", "_version"},
        std::vector<TypeInfo>{itemsType, TypeInfo::primitiveOf(PrimitiveType::Int32),
                              TypeInfo::primitiveOf(PrimitiveType::Int32)},
    });
    return graph.layouts.size() - 1;
}

} // namespace

std::string listClassName(std::string_view elementType, std::string_view elementLibrary) {
    return std::string(listPrefix) + std::string(elementType) + ", " + std::string(elementLibrary) + "]]";
}

std::int32_t listCapacity(std::int32_t count) {
    if (count == 0) return 0;
    // Nine entries step through 4 and 8 to 16. Doubling stops at 1 << 30, since the next step
    // would overflow Int32; a larger count is then returned as it is.
    std::int32_t capacity = 4;
    while (capacity < count && capacity < (1 << 30)) capacity *= 2;
    return std::max(capacity, count);
}

ListView listOf(const Graph& graph, const Value& value) {
    const auto* instance = std::get_if<ClassObject>(&objectOf(graph, value).body);
    if (instance == nullptr || !layoutOf(graph, *instance).name.starts_with(listPrefix))
        throw FormatError("expected a generic list");
    ListView list{&arrayOf(graph, member(graph, *instance, "_items")),
                  int32Of(member(graph, *instance, "_size"))};
    // A size below the array's length is normal, as the rest is spare capacity; slots from size on
    // are not entries.
    if (!list.items->isOneDimensional() || list.size < 0 || list.size > list.items->size())
        throw FormatError("generic list with a size beyond its items");
    return list;
}

Ref addList(Graph& graph, std::string_view className, const TypeInfo& itemsType, ArrayObject items) {
    // Taken before the widening, after which items.size() would return the capacity: three entries
    // give a length of 4, but `_size` and `_version` of 3.
    auto count = static_cast<std::int32_t>(items.size());
    std::int32_t capacity = listCapacity(count);
    items.lengths = {capacity};
    // A list of a primitive type zero-fills its spare slots; other lists leave them null.
    if (items.holdsPrimitives())
        items.primitives.resize(static_cast<std::size_t>(capacity), Primitive{items.element.primitive, 0});
    // The array goes in first because the list object needs its id.
    ObjectId itemsId = graph.add(std::move(items));
    std::size_t layout = listLayout(graph, className, itemsType);
    // Every addition raised the counter once.
    ObjectId listId =
        graph.add(ClassObject{layout, {Ref{itemsId}, Primitive::int32(count), Primitive::int32(count)}});
    return Ref{listId};
}

} // namespace quarnix::nrbf

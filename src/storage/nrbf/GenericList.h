#pragma once

#include "storage/nrbf/Graph.h"

#include <cstdint>
#include <string>
#include <string_view>

// The platform's generic list, System.Collections.Generic.List<T>, as its serializer writes it: a
// system class with the backing array `_items` (as long as the list's capacity), `_size` (the entries
// in use) and `_version` (a change counter nobody reads back).

namespace quarnix::nrbf {

inline constexpr std::string_view platformLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// "System.Collections.Generic.List`1[[element, library]]".
std::string listClassName(std::string_view elementType, std::string_view elementLibrary);

// The capacity a list has after count additions to an empty one: 0, then 4, doubling as it fills.
std::int32_t listCapacity(std::int32_t count);

// A list read back: its backing array and how many of its slots are entries.
struct ListView {
    const ArrayObject* items = nullptr;
    std::int32_t size = 0;
    Value at(std::int32_t index) const { return items->at(index); }
};

// The list behind value; throws FormatError unless it is a generic list with a consistent size.
ListView listOf(const Graph& graph, const Value& value);

// Adds a list of the given element type; `items` holds the entries and is widened to the capacity.
// `itemsType` is the declared type of `_items` (ObjectArray for List<object>, for example).
Ref addList(Graph& graph, std::string_view className, const TypeInfo& itemsType, ArrayObject items);

} // namespace quarnix::nrbf

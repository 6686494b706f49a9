#pragma once

#include "storage/nrbf/Access.h"
#include "storage/nrbf/Graph.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Building a graph from the game's records: each function adds one object and returns a reference to it.

namespace quarnix::nrbf {

Ref addString(Graph& graph, std::string text);
// Null for none.
Value addOptionalString(Graph& graph, const std::optional<std::string>& text);
Ref addInt32Vector(Graph& graph, std::span<const std::int32_t> values);
Ref addInt32Grid(Graph& graph, const Int32Grid& grid);
Ref addStringVector(Graph& graph, std::span<const std::optional<std::string>> values);
Ref addObject(Graph& graph, std::size_t layout, std::vector<Value> members);

// The index of the class of that name and library, added with these members if not there yet.
struct MemberDefinition {
    std::string name;
    TypeInfo type;
};
std::size_t classLayout(Graph& graph, const std::string& name, const std::optional<std::string>& library,
                        const std::vector<MemberDefinition>& members);

// Backing arrays for addList.
ArrayObject int32Items(std::span<const std::int32_t> values);
ArrayObject objectItems(std::vector<Value> values);
ArrayObject referenceItems(const TypeInfo& element, const std::vector<Ref>& values);

} // namespace quarnix::nrbf

#pragma once

#include "storage/nrbf/Graph.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading a graph against the classes a file is expected to hold. Every function throws FormatError
// when the value is not what the caller asked for, so a mapping reads like the record it maps.

namespace quarnix::nrbf {

const Object& objectOf(const Graph& graph, const Value& value);
const ClassLayout& layoutOf(const Graph& graph, const ClassObject& instance);

// The instance behind value, which must be of the named class (library names are not compared).
const ClassObject& classNamed(const Graph& graph, const Value& value, std::string_view name);
const ClassObject& rootClass(const Graph& graph, std::string_view name);
const Value& member(const Graph& graph, const ClassObject& instance, std::string_view name);

bool booleanOf(const Value& value);
std::int32_t int32Of(const Value& value);
// A string, or none for null.
std::optional<std::string> stringOf(const Graph& graph, const Value& value);

const ArrayObject& arrayOf(const Graph& graph, const Value& value);
std::vector<std::int32_t> int32VectorOf(const Graph& graph, const Value& value);

// A two-dimensional Int32 array, row by row.
struct Int32Grid {
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::vector<std::int32_t> values;
    bool operator==(const Int32Grid&) const = default;
};
Int32Grid int32GridOf(const Graph& graph, const Value& value);

// Strings of a string array of at most maxLength entries, none for null entries.
std::vector<std::optional<std::string>> stringVectorOf(const Graph& graph, const Value& value,
                                                       std::int64_t maxLength);

} // namespace quarnix::nrbf

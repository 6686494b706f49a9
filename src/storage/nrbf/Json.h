#pragma once

#include "storage/nrbf/Graph.h"

#include <string>

namespace quarnix::nrbf {

// The graph as one JSON document: {"root": value}. A class or array is written out where it is first
// met, with "$id"; later references to it are {"$ref": id}, so shared and cyclic graphs print once.
// Runs of more than three nulls in an array are shortened to {"$nulls": count}. Text that is not UTF-8
// prints with U+FFFD in place of the bad bytes.
std::string toJson(const Graph& graph);

} // namespace quarnix::nrbf

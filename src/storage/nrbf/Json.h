#pragma once

#include "storage/nrbf/Graph.h"

#include <string>
#include <string_view>

namespace quarnix::nrbf {

// The graph as one JSON document: {"root": value}. A class or array is written out where it is first
// met, with "$id"; later references to it are {"$ref": id}, so shared and cyclic graphs print once.
// Runs of more than three nulls in an array are shortened to {"$nulls": count}.
std::string toJson(const Graph& graph);

// Appends `text` as a quoted JSON string, escaping quotes, backslashes and control characters.
void appendJsonString(std::string& out, std::string_view text);

} // namespace quarnix::nrbf

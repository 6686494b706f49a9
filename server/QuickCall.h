#pragma once

// Most frames a room server ever reads are calls, and nearly all of them in one plain form:
// `{"type":"call","target":"others","name":"…","args":[…]}`. This reads that form in one pass,
// without building a JSON document. Anything else, including every frame the full parser would
// refuse, is left to the full parser, so both always agree on what a frame means.

#include "Protocol.h"

#include <optional>
#include <string_view>

namespace quarnix::rooms {

// The call, when the frame is a plain one this can read and the full parser would accept as it is;
// nothing otherwise (which says nothing about whether the frame is valid).
std::optional<req::Call> readPlainCall(std::string_view text, const MessageLimits& limits);

} // namespace quarnix::rooms

#pragma once

#include "storage/nrbf/Error.h"
#include "storage/nrbf/Graph.h"

#include <cstdint>
#include <vector>

namespace quarnix::nrbf {

// Encodes a graph the way the platform's BinaryFormatter lays it out: the root first, strings inline
// where first met, every other object as a reference followed later at top level in breadth-first
// order, one metadata record per class (ClassWithId after that), boxed values in object slots, and
// runs of nulls merged. Object ids are renumbered from 1 in writing order.
Expected<std::vector<std::uint8_t>> write(const Graph& graph);

} // namespace quarnix::nrbf

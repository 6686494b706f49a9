#pragma once

#include "opponents/AIHolder.h"

#include <functional>
#include <memory>

namespace quarnix {

enum class OpponentEngine { Rule, Rating };

// Which engine serves a level: the rating-and-search engine above level 3.
inline OpponentEngine engineForLevel(int level) {
    return level > 3 ? OpponentEngine::Rating : OpponentEngine::Rule;
}

// Creates an opponent of the given engine. Tests may install a factory of their own (a test double);
// an empty function restores the real engines.
std::unique_ptr<AIHolder> createOpponent(OpponentEngine engine);
void setOpponentFactory(std::function<std::unique_ptr<AIHolder>(OpponentEngine)> factory);

} // namespace quarnix

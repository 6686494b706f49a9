#pragma once

#include "opponents/AIHolder.h"
#include "storage/SessionData.h"

#include <functional>
#include <memory>

namespace quarnix {

enum class OpponentEngine { Rule, Rating, Search };

// Which engine serves a level: the rating-and-search engine above level 3, the searching engine for
// Master.
inline OpponentEngine engineForLevel(int level) {
    if (level >= MasterLevel) return OpponentEngine::Search;
    return level > 3 ? OpponentEngine::Rating : OpponentEngine::Rule;
}

// Creates an opponent of the given engine. Tests may install a factory of their own (a test double);
// an empty function restores the real engines.
std::unique_ptr<AIHolder> createOpponent(OpponentEngine engine);
void setOpponentFactory(std::function<std::unique_ptr<AIHolder>(OpponentEngine)> factory);

} // namespace quarnix

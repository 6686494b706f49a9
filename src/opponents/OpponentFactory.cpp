/*
 * Creates opponents by engine kind, through an installed factory if there is one.
 * setOpponentFactory replaces the stored function and createOpponent consults it on each call, so
 * a change affects later opponents only.
 */
#include "opponents/OpponentFactory.h"

#include "opponents/rating/FieldRatingAI.h"
#include "opponents/rule/Old2AI.h"
#include "opponents/search/MasterAI.h"

namespace quarnix {

namespace {
// Returned by reference so that setOpponentFactory can assign to it; it starts out empty.
std::function<std::unique_ptr<AIHolder>(OpponentEngine)>& installedFactory() {
    static std::function<std::unique_ptr<AIHolder>(OpponentEngine)> factory;
    return factory;
}
} // namespace

std::unique_ptr<AIHolder> createOpponent(OpponentEngine engine) {
    if (auto& factory = installedFactory()) return factory(engine);
    if (engine == OpponentEngine::Rating) return std::make_unique<FieldRatingAI>();
    if (engine == OpponentEngine::Search) return std::make_unique<MasterAI>();
    return std::make_unique<Old2AI>();
}

void setOpponentFactory(std::function<std::unique_ptr<AIHolder>(OpponentEngine)> factory) {
    installedFactory() = std::move(factory);
}

} // namespace quarnix

#include "opponents/rule/Old2AI.h"

// Placeholder until the rule cascade lands: the engine reports itself unavailable.
namespace quarnix {
void Old2AI::YourTurn() {}
void Old2AI::Setup(int) {}
void Old2AI::Steal(int) {}
} // namespace quarnix

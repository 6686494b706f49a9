#include "opponents/rating/FieldRatingAI.h"

// Placeholder until the search lands: the engine reports itself unavailable.
namespace quarnix {
void FieldRatingAI::YourTurn() {}
void FieldRatingAI::Setup(int) {}
void FieldRatingAI::Steal(int) {}
} // namespace quarnix

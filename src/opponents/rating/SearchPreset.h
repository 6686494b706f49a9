#pragma once

namespace quarnix::rating {

// How deep and how wide a level looks ahead.
struct SearchPreset {
    // Plies below a top-level candidate.
    int simulateDepth = 0;
    // Replies searched at a node, by its distance from the root: up to 2 plies, up to 4, up to 7,
    // and beyond.
    int first3SearchWidth = 0;
    int first5SearchWidth = 0;
    int first7SearchWidth = 0;
    int endSearchWidth = 0;
    int topLevelSearchWidth = 0;

    // Level 4 (difficulty 1) and level 5 (difficulty 2).
    static SearchPreset forDifficulty(int difficulty);
};

} // namespace quarnix::rating

#pragma once

namespace quarnix::rule {

// A piece and the point it would go to, with a score for the rules that rank their candidates.
struct PosMove {
    int Stone = -1;
    int Field = -1;
    int points = 0;
};

} // namespace quarnix::rule

#pragma once

#include "opponents/AIHolder.h"

#include <vector>

namespace quarnix {

// The rating-and-search opponent (levels 4 and 5).
class FieldRatingAI : public AIHolder {
public:
    FieldRatingAI() = default;

    Main* getMain() const override { return main_; }
    void setMain(Main* main) override { main_ = main; }
    int MyPlayerNumber_() const override { return seat_; }
    void setMyPlayerNumber_(int seat) override { seat_ = seat; }
    int PiecesToPlace_() const override { return piecesToPlace_; }
    void setPiecesToPlace_(int pieces) override { piecesToPlace_ = pieces; }
    bool Search_() const override { return false; }
    void setSearch_(bool) override {}
    void YourTurn() override;
    void Setup(int searchDepth) override;
    void Steal(int MaxPerPlayer) override;
    std::string_view engineName() const override { return "FieldRatingAI"; }

    // The plan memory: points of the second moves of the best simulations, one per turn.
    std::vector<int> FieldUsedAsSecondStoneinBestSim;

private:
    Main* main_ = nullptr;
    int seat_ = -1;
    int piecesToPlace_ = 0;
};

} // namespace quarnix

#pragma once

#include "opponents/AIHolder.h"

namespace quarnix {

// The rule opponent (levels 1 to 3, and every second computer seat).
class Old2AI : public AIHolder {
public:
    Old2AI() = default;

    Main* getMain() const override { return main_; }
    void setMain(Main* main) override { main_ = main; }
    int MyPlayerNumber_() const override { return seat_; }
    void setMyPlayerNumber_(int seat) override { seat_ = seat; }
    int PiecesToPlace_() const override { return piecesToPlace_; }
    void setPiecesToPlace_(int pieces) override { piecesToPlace_ = pieces; }
    bool Search_() const override { return search_; }
    void setSearch_(bool search) override { search_ = search; }
    void YourTurn() override;
    void Setup(int searchDepth) override;
    void Steal(int MaxPerPlayer) override;
    std::string_view engineName() const override { return "Old2AI"; }

private:
    Main* main_ = nullptr;
    int seat_ = -1;
    int piecesToPlace_ = 0;
    bool search_ = false;
};

} // namespace quarnix

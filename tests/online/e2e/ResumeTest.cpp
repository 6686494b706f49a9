// A player whose connection is cut mid-game: back within the grace time, the game goes on and ends
// the same everywhere; away for longer, the seat leaves as a player who went.
#include "EndToEnd.h"
#include "Relay.h"

namespace quarnix::testing {
namespace {

// Bruno reaches the server through a relay of the test's own (urls_[1]); Anna goes direct.
class CutConnection : public EndToEnd {
  protected:
    void startRooms() override {
        EndToEnd::startRooms();
        const std::string direct = urls_.at(0);
        relay_ = std::make_unique<Relay>(
            static_cast<unsigned short>(std::stoi(direct.substr(direct.rfind(':') + 1))));
        urls_.push_back("ws://127.0.0.1:" + std::to_string(relay_->port()));
    }
    std::pair<Client*, Client*> annaAndBrunoPlaceTwoEach(const std::string& room) {
        Client& anna = client("Anna");
        searchPrivately(anna, room);
        anna.ask("waitfor room 1 5000");
        Client& ben = client("Bruno", 1);
        searchPrivately(ben, room);
        startTogether({&anna, &ben});
        anna.send("autoplay win 30000 120 2");
        ben.send("autoplay lose 30000 120 2");
        EXPECT_TRUE(anna.answer(40s).value("ok", false));
        EXPECT_TRUE(ben.answer(40s).value("ok", false));
        return {&anna, &ben};
    }
    std::unique_ptr<Relay> relay_;
};

class ShortCut : public CutConnection {
    std::vector<std::string> serverOptions() const override { return {"--resume-grace", "15"}; }
};

class LongCut : public CutConnection {
    std::vector<std::string> serverOptions() const override { return {"--resume-grace", "2"}; }
};

TEST_F(ShortCut, FiveSecondsAwayAndTheGameGoesOnToTheEndInStep) {
    auto [anna, ben] = annaAndBrunoPlaceTwoEach("cuts");
    relay_->cutAfter(200, 5s); // in the middle of what the server sends Bruno
    playToTheEnd({anna, ben}, {"win", "lose"}, 120);
    EXPECT_EQ(relay_->cuts(), 1);
    for (Client* c : {anna, ben}) c->ask("wait 1000");
    // Equal logs and no dropped call: nothing was lost, nothing was run twice.
    inStep({anna, ben});
    EXPECT_EQ(ben->ask("online")["resumes"], 1);
}

TEST_F(LongCut, AwayLongerThanTheGraceTimeIsGone) {
    auto [anna, ben] = annaAndBrunoPlaceTwoEach("long");
    relay_->cutAfter(1, 5s);
    anna->send("autoplay win 60000 120");
    ben->send("autoplay lose 60000 120");
    const json annaEnd = anna->answer(70s);
    EXPECT_TRUE(annaEnd.value("over", false)) << annaEnd.dump();
    const json benEnd = ben->answer(70s);
    EXPECT_TRUE(benEnd.value("lost", false)) << benEnd.dump();
    EXPECT_EQ(anna->ask("online")["reasons"][1], "Disconnected");
    EXPECT_EQ(ben->ask("online")["info"], "Disconnected");
}

} // namespace
} // namespace quarnix::testing

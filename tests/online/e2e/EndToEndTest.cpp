// Whole games against one room server, and what happens when a player or the server goes.
#include "EndToEnd.h"

namespace quarnix::testing {
namespace {

// Takes driver processes from the lobby through a room into a game, then compares what they logged
// and recorded. The first player waits until its room exists before the next one searches,
// otherwise both could make a room of their own. Games played to the end pass through inStep() and
// then sameRecords(), which needs a state from inStep(). The later tests stop everybody after a
// few placements and then kill a client or the server. This test alone uses the public search; the
// others meet in a named private room.
TEST_F(EndToEnd, TwoPeopleFindEachOtherOnBoardZeroAndPlayToTheEnd) {
    Client& anna = client("Anna");
    anna.ask("press Searchgame");
    anna.ask("waitfor room 1 5000"); // no room yet: Anna's search makes one
    Client& ben = client("Bruno");
    ben.ask("press Searchgame");
    startTogether({&anna, &ben});
    playToTheEnd({&anna, &ben}, {"win", "lose"}, 90);
    // The last removal is seen everywhere before anyone leaves.
    for (Client* c : {&anna, &ben}) c->ask("wait 1000");
    const auto states = inStep({&anna, &ben});
    sameRecords({&anna, &ben}, states[0]);
    EXPECT_EQ(states[0]["info"], states[1]["info"]);
    // Anna plays to win and Bruno to lose, so the line both clients show at the end has to name
    // her.
    EXPECT_NE(states[0]["info"].get<std::string>().find("Anna"), std::string::npos) << states[0].dump();
}

TEST_F(EndToEnd, ThreePeopleOnTheHexagon) {
    Client& anna = client("Anna");
    searchPrivately(anna, "hexa", 1);
    anna.ask("waitfor room 1 5000");
    Client& ben = client("Bruno");
    searchPrivately(ben, "hexa", 1);
    Client& cleo = client("Cleo");
    // Only the first search needs a wait after it, since the room is there for Bruno and Cleo;
    // startTogether() waits until every client sees all three.
    searchPrivately(cleo, "hexa", 1);
    startTogether({&anna, &ben, &cleo});
    playToTheEnd({&anna, &ben, &cleo}, {"win", "lose", "lose"}, 150);
    for (Client* c : {&anna, &ben, &cleo}) c->ask("wait 1000");
    sameRecords({&anna, &ben, &cleo}, inStep({&anna, &ben, &cleo})[0]);
}

TEST_F(EndToEnd, TwoPeopleAndTheComputerOnTheHexagon) {
    Client& anna = client("Anna");
    // searchPrivately() would press Searchgame at once, and the computer's seat has to be chosen
    // before the search. So the same steps are taken one by one, on both clients.
    onBoard(anna, 1);
    privateRoom(anna, "trio");
    anna.ask("design FillWithAI true");
    anna.ask("set Difficulty 1"); // the master plays the computer: an easy one, for a short game
    anna.ask("press Searchgame");
    anna.ask("waitfor room 1 5000");
    Client& ben = client("Bruno");
    onBoard(ben, 1);
    privateRoom(ben, "trio");
    ben.ask("design FillWithAI true");
    ben.ask("press Searchgame");
    startTogether({&anna, &ben});
    const json seats = anna.ask("online");
    // The difficulty was set on Anna's client only, so it counts only if she is the master. Were
    // it Bruno, the computer would play at his setting and the game might outlast its 150 seconds.
    EXPECT_EQ(seats["master"], true);
    playToTheEnd({&anna, &ben}, {"win", "lose"}, 150);
    for (Client* c : {&anna, &ben}) c->ask("wait 1000");
    sameRecords({&anna, &ben}, inStep({&anna, &ben})[0]);
}

TEST_F(EndToEnd, MorabarabaWithMultiRemoval) {
    Client& anna = client("Anna");
    searchPrivately(anna, "mora", 4);
    anna.ask("waitfor room 1 5000");
    Client& ben = client("Bruno");
    searchPrivately(ben, "mora", 4);
    startTogether({&anna, &ben});
    playToTheEnd({&anna, &ben}, {"win", "lose"}, 120);
    for (Client* c : {&anna, &ben}) c->ask("wait 1000");
    sameRecords({&anna, &ben}, inStep({&anna, &ben})[0]);
}

TEST_F(EndToEnd, APlayerWhoIsKilledLeavesTheGameToTheOthers) {
    auto [annaAt, benAt] = twoPlayersTwoPlacementsIn("kill");
    Client& anna = *annaAt;
    // A killed process sends no goodbye, so the server first holds the seat for its two seconds of
    // grace; the ten seconds below cover that. Bruno joined second and seats count from 0, which
    // makes his seat 1.
    benAt->kill();
    anna.ask("waitfor over 10000");
    const json state = anna.ask("online");
    EXPECT_EQ(state["reasons"][1], "Disconnected");
    EXPECT_EQ(state["board"].get<std::string>().find('1'), std::string::npos) << "the seat's pieces are gone";
}

TEST_F(EndToEnd, InAGameOfThreeTheTwoLeftPlayOn) {
    std::vector<Client*> all;
    for (const char* name : {"Anna", "Bruno", "Cleo"}) {
        Client& c = client(name);
        searchPrivately(c, "stay", 1);
        // Joining one after the other puts the seats in the order of the names, so Cleo is seat 2,
        // the one killed and waited for below.
        c.ask("waitfor room 1 5000");
        all.push_back(&c);
    }
    startTogether(all);
    for (Client* c : all) c->send("autoplay lose 30000 120 2");
    // All answers are read before the kill, so nobody is in the middle of a placement and Cleo
    // owes no move that the others would wait for.
    for (Client* c : all) EXPECT_TRUE(c->answer(40s).value("ok", false));
    all[2]->kill();
    for (Client* c : {all[0], all[1]}) c->ask("waitfor gone 2 10000"); // after the seat's grace time
    // Keeps the length of the log at this point, to be compared with the one after the second
    // round. The first round alone gives 3 x 2 = 6 placements, which already meets the more than
    // five entries inStep() asks for.
    const json before = all[0]->ask("online");
    EXPECT_EQ(before["reasons"][2], "Disconnected");
    EXPECT_EQ(before["over"], false);
    for (Client* c : {all[0], all[1]}) c->send("autoplay lose 30000 120 2");
    for (Client* c : {all[0], all[1]}) EXPECT_TRUE(c->answer(40s).value("ok", false));
    for (Client* c : {all[0], all[1]}) c->ask("wait 1000");
    const auto states = inStep({all[0], all[1]});
    EXPECT_GT(states[0]["log"].size(), before["log"].size()) << "the two left went on";
}

TEST_F(EndToEnd, WhenTheServerIsGoneTheWatchdogStopsTheGame) {
    auto [annaAt, benAt] = twoPlayersTwoPlacementsIn("gone");
    Client& anna = *annaAt;
    Client& ben = *benAt;
    // With the server gone nobody can tell the clients that the game is over, so each has to find
    // out by itself, and both are asked.
    server_->kill();
    for (Client* c : {&anna, &ben}) {
        // After trying to get the seat back for as long as the server said it would hold it.
        c->ask("waitfor lost 15000");
        const json state = c->ask("online");
        EXPECT_EQ(state["info"], "Disconnected");
    }
}

} // namespace
} // namespace quarnix::testing

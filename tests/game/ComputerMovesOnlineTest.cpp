// In an online game the master device plays the computer seat; the game screen tells the room of
// each move and removal made on this device, the computer's as the person's, so that the opponent
// itself never talks to the room.
#include "GameFixture.h"

#include "online/RemoteCalls.h"

namespace quarnix::testing {
namespace {

struct RecordingRoom final : online::RemoteCalls {
    struct Call {
        std::string operation;
        std::vector<online::RemoteArgument> args;
        bool pointWasEmpty = false;
        bool pieceWasOnBoard = false;
    };
    void toOthers(const std::string& operation, const std::vector<online::RemoteArgument>& args,
                  bool) override {
        Call call{operation, args, false};
        if (operation == "SetStoneTo") call.pointWasEmpty = main->Field[std::get<int>(args[1])][0] == -1;
        if (operation == "StealStone") call.pieceWasOnBoard = main->stonePos[std::get<int>(args[0])] != -1;
        calls.push_back(call);
    }
    void toMaster(const std::string&, const std::vector<online::RemoteArgument>&) override {}
    bool isMaster() const override { return master; }
    bool connectedAndInRoom() const override { return true; }
    void disconnect() override {}
    Main* main = nullptr;
    bool master = true;
    std::vector<Call> calls;
};

class ComputerMovesOnline : public GameFixture {
  protected:
    // A running game whose seat 1 is the computer, then switched to a room.
    Main& online(bool master) {
        Main& m = start();
        m.AI1PlayerNumber = 1;
        room.main = &m;
        room.master = master;
        m.room = &room;
        SessionData::onlinegame = true;
        return m;
    }
    void TearDown() override {
        if (auto* m = dynamic_cast<Main*>(platform.currentScreen())) m->room = nullptr;
        SessionData::onlinegame = false;
        GameFixture::TearDown();
    }
    RecordingRoom room;
};

TEST_F(ComputerMovesOnline, TheMasterSendsAComputerMoveAndRemovalOnceMadeHere) {
    Main& m = online(true);
    m.Playerturn = 1;
    m.SetStoneTo(13, 4, 1);
    ASSERT_EQ(room.calls.size(), 1u);
    const auto& call = room.calls[0];
    EXPECT_EQ(call.operation, "SetStoneTo");
    ASSERT_EQ(call.args.size(), 4u);
    EXPECT_EQ(std::get<int>(call.args[0]), 13);
    EXPECT_EQ(std::get<int>(call.args[1]), 4);
    EXPECT_EQ(std::get<int>(call.args[2]), 1);
    EXPECT_EQ(std::get<bool>(call.args[3]), false);
    EXPECT_FALSE(call.pointWasEmpty) << "sent once the piece is set";

    room.calls.clear();
    arrange("XX.O.... ........ ........", 1);
    m.StealStone(m.Field[0][1], false, true);
    m.StealStone(m.Field[1][1], true, true);
    ASSERT_EQ(room.calls.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(room.calls[i].operation, "StealStone");
        EXPECT_EQ(std::get<bool>(room.calls[i].args[1]), i == 1);
        EXPECT_FALSE(room.calls[i].pieceWasOnBoard) << "sent right after the piece was removed";
    }
}

TEST_F(ComputerMovesOnline, OnlyMovesMadeOnThisDeviceAreSentAndNeverUndo) {
    struct Case {
        bool master;
        int seat;
        bool undo;
        std::size_t arguments; // 0: nothing is sent
    };
    for (const Case c : {Case{true, 1, false, 4},   // the computer, played here
                         Case{false, 1, false, 0},  // the computer, played by the master
                         Case{true, 0, false, 5},   // the person on this device
                         Case{true, 2, false, 0},   // a person on another device: its move came from the room
                         Case{true, 1, true, 0}}) { // undo
        SCOPED_TRACE(::testing::Message()
                     << "master " << c.master << " seat " << c.seat << " undo " << c.undo);
        Main& m = online(c.master);
        m.boardControl.myPlayerNumber = 0;
        m.Playerturn = c.seat;
        m.SetStoneTo(13 * c.seat, 4, c.seat, c.undo);
        ASSERT_EQ(room.calls.size(), c.arguments ? 1u : 0u);
        if (c.arguments) {
            EXPECT_EQ(room.calls[0].args.size(), c.arguments);
        }
        platform.unloadScreen();
        room.calls.clear();
        SessionData::onlinegame = false; // the next game starts as one on this device
    }
}

} // namespace
} // namespace quarnix::testing

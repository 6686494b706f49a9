/*
 * Exercises the setup of a local game: the board, the number of people, the names, the starting
 * player and the piece options. The tests press and select through the fixture, then compare both
 * the widgets and the static SessionData fields that the menu writes. Much of the interest lies in
 * lists that are rebuilt when the board, the language or the number of seats changes, and in which
 * selection survives that.
 */
#include "MenuFixture.h"

namespace quarnix::testing {
namespace {

// The bar is added once the result is no longer empty, so an empty last part leaves a trailing
// bar: "You", "Computer" and "" give "You|Computer|".
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "|") + part;
    return out;
}

class LocalSetupTest : public MenuFixture {
  public:
    // Opens the local setup and picks the board as a person would.
    void pick(int board, bool threeSeats = false) {
        // Must start from the main menu, so a test that picks twice presses BackClick in between.
        // Without threeSeats the seat toggle is left as it is found, not switched back on.
        press("PlayOfflineclick");
        press("FeildSelectionClick");
        press("Field" + std::to_string(board) + "Select");
        if (threeSeats) toggle(mw::TwoPlayersToggel, false);
    }
    // The captions beside the name fields. With two seats the third is empty, which shows as a
    // trailing bar.
    std::string nameLabels() {
        return joined({text(mw::Player1NameText), text(mw::Player2NameText), text(mw::Player3NameText)});
    }
    // The contents of the name fields, hidden or not: the third one holds a name even when only
    // two seats are in play.
    std::string nameFields() {
        return joined({text(mw::Player1Name), text(mw::Player2Name), text(mw::Player3Name)});
    }
};

TEST_F(LocalSetupTest, EachBoardAndPlayerCountShowsItsChoicesAndNames) {
    struct Case {
        int board;
        bool threeSeats;
        // Index into the list of player counts, one less than the number of people. The computer
        // takes the seats left over.
        int position;
        const char* countItems;
        const char* labels;
        const char* fields;
        const char* startItems;
    };
    // One person alone is called "You", several are numbered, and computer seats follow the
    // people. With three seats, position 1 means two people and one computer:
    // "Player1|Player2|Computer". The last start item, "[?]", leaves the choice to chance.
    const Case cases[] = {
        {0, false, 0, "1 Player 1 AI|2 Player", "You|Computer|", "You|Computer|Computer2",
         "You|Computer|[?]"},
        {0, false, 1, "1 Player 1 AI|2 Player", "Player1|Player2|", "Player1|Player2|Computer",
         "Player1|Player2|[?]"},
        {1, false, 0, "1 Player 1 AI|2 Player", "You|Computer|", "You|Computer|Computer2",
         "You|Computer|[?]"},
        {1, false, 1, "1 Player 1 AI|2 Player", "Player1|Player2|", "Player1|Player2|Computer",
         "Player1|Player2|[?]"},
        {1, true, 0, "1 Player 2 AI's|2 Player 1 AI|3 Player", "You|Computer|Computer2",
         "You|Computer|Computer2", "You|Computer|Computer2|[?]"},
        {1, true, 1, "1 Player 2 AI's|2 Player 1 AI|3 Player", "Player1|Player2|Computer",
         "Player1|Player2|Computer", "Player1|Player2|Computer|[?]"},
        {1, true, 2, "1 Player 2 AI's|2 Player 1 AI|3 Player", "Player1|Player2|Player3",
         "Player1|Player2|Player3", "Player1|Player2|Player3|[?]"},
        {2, false, 0, "1 Player 1 AI's|2 Player", "You|Computer|", "You|Computer|Computer2",
         "You|Computer|[?]"},
        {2, false, 1, "1 Player 1 AI's|2 Player", "Player1|Player2|", "Player1|Player2|Computer",
         "Player1|Player2|[?]"},
        {3, false, 0, "1 Player 1 AI|2 Player", "You|Computer|", "You|Computer|Computer2",
         "You|Computer|[?]"},
        {3, false, 1, "1 Player 1 AI|2 Player", "Player1|Player2|", "Player1|Player2|Computer",
         "Player1|Player2|[?]"},
        {4, false, 0, "1 Player 1 AI|2 Player", "You|Computer|", "You|Computer|Computer2",
         "You|Computer|[?]"},
        {4, false, 1, "1 Player 1 AI|2 Player", "Player1|Player2|", "Player1|Player2|Computer",
         "Player1|Player2|[?]"},
        {5, false, 0, "1 Player 1 AI|2 Player", "You|Computer|", "You|Computer|Computer2",
         "You|Computer|[?]"},
        {5, false, 1, "1 Player 1 AI|2 Player", "Player1|Player2|", "Player1|Player2|Computer",
         "Player1|Player2|[?]"},
    };
    openPastConsent();
    // All rows share one menu session, so each also shows that nothing is left over from the row
    // before. BackClick at the end returns to the main menu, where pick begins.
    for (const Case& c : cases) {
        SCOPED_TRACE("board " + std::to_string(c.board) + (c.threeSeats ? " three seats" : "") +
                     " position " + std::to_string(c.position));
        pick(c.board, c.threeSeats);
        select(mw::PlayerCountDropdown, c.position);
        EXPECT_EQ(SessionData::Field, c.board);
        EXPECT_EQ(menu().FieldSelectionImage->picture, "Field" + std::to_string(c.board));
        EXPECT_EQ(joined(items(mw::PlayerCountDropdown)), c.countItems);
        EXPECT_EQ(text(mw::PlayercountLabel),
                  items(mw::PlayerCountDropdown)[static_cast<std::size_t>(c.position)]);
        EXPECT_EQ(nameLabels(), c.labels);
        EXPECT_EQ(nameFields(), c.fields);
        EXPECT_EQ(shown(mw::Player3Name), c.threeSeats);
        EXPECT_EQ(joined(items(mw::StartPlayerDropdown)), c.startItems);
        EXPECT_EQ(SessionData::CountofPlayer, c.threeSeats ? 3 : 2);
        // The piece and seat options belong to particular boards. Going from board 4 to board 5,
        // for example, must hide one piece option and show the other.
        EXPECT_EQ(shown(mw::TenPiecesToggel), c.board == 0 || c.board == 5);
        EXPECT_EQ(shown(mw::MorabarabaPiecesCountDropDown), c.board == 4);
        EXPECT_EQ(shown(mw::TwoPlayersToggel), c.board == 1);
        EXPECT_EQ(shown(mw::TwoPlayersInfo), c.board == 1);
        press("BackClick");
    }
}

TEST_F(LocalSetupTest, GermanChoicesUseTheGermanWords) {
    openPastConsent("German");
    pick(1, true);
    EXPECT_EQ(joined(items(mw::PlayerCountDropdown)), "1 Spieler 2 KI's|2 Spieler 1 KI|3 Spieler");
    EXPECT_EQ(nameLabels(), "Sie|Computer|Computer2");
    EXPECT_EQ(joined(items(mw::StartPlayerDropdown)), "Sie|Computer|Computer2|[?]");
    select(mw::StartPlayerDropdown, 0);
    EXPECT_EQ(text(mw::StartPlayerText), "fangen an");
    // The starter stays at item 0, but that item changes from "Sie" to "Spieler1", so the verb
    // changes from plural to singular without the start list being touched.
    select(mw::PlayerCountDropdown, 2);
    EXPECT_EQ(nameLabels(), "Spieler1|Spieler2|Spieler3");
    EXPECT_EQ(text(mw::StartPlayerText), "fängt an.");
    EXPECT_EQ(text(mw::TwoPlayersToggel), "2 Spieler Spiel");
    press("BackClick");
    pick(4);
    EXPECT_EQ(joined(items(mw::MorabarabaPiecesCountDropDown)),
              "10 Spielsteine|11 Spielsteine|12 Spielsteine");
}

TEST_F(LocalSetupTest, StartPlayerLineAndChoiceFollowTheList) {
    openPastConsent();
    pick(0);
    EXPECT_EQ(SessionData::StartPlayer, -1) << "a new user lets chance decide";
    // The stored -1 stands for "[?]", the last item. With two seats that is index 2; with three
    // seats index 2 is the third player instead.
    EXPECT_EQ(selected(mw::StartPlayerDropdown), 2);
    EXPECT_EQ(text(mw::StartPlayerText), "starts.");
    select(mw::StartPlayerDropdown, 0);
    EXPECT_EQ(SessionData::StartPlayer, 0);
    EXPECT_EQ(text(mw::StartPlayerText), "start.") << "\"You start.\"";
    select(mw::StartPlayerDropdown, 1);
    EXPECT_EQ(SessionData::StartPlayer, 1);
    EXPECT_EQ(text(mw::StartPlayerText), "starts.");
    // A second person replaces the computer, so item 1 is renamed from "Computer" to "Player2"
    // while the choice stays on it.
    select(mw::PlayerCountDropdown, 1);
    EXPECT_EQ(selected(mw::StartPlayerDropdown), 1) << "the rebuilt list keeps the choice";
    select(mw::StartPlayerDropdown, 0);
    EXPECT_EQ(text(mw::StartPlayerText), "starts.") << "Player1 is not the person addressed";
    select(mw::StartPlayerDropdown, 2);
    EXPECT_EQ(SessionData::StartPlayer, -1);
}

TEST_F(LocalSetupTest, ThirdPlayerAsStarterIsRememberedAcrossRebuilds) {
    openPastConsent();
    pick(1, true);
    select(mw::PlayerCountDropdown, 2);
    select(mw::StartPlayerDropdown, 2);
    EXPECT_EQ(SessionData::StartPlayer, 2);
    // The seat is remembered, not the name. Seat 2 is "Player3" with three people, "Computer" with
    // two and "Computer2" with one.
    select(mw::PlayerCountDropdown, 1);
    EXPECT_EQ(selected(mw::StartPlayerDropdown), 2);
    EXPECT_EQ(items(mw::StartPlayerDropdown)[2], "Computer");
    select(mw::PlayerCountDropdown, 0);
    EXPECT_EQ(items(mw::StartPlayerDropdown)[static_cast<std::size_t>(selected(mw::StartPlayerDropdown))],
              "Computer2");
}

TEST_F(LocalSetupTest, BackToTwoSeatsWithThreePeopleChosenStartsOverAtTheFirstItem) {
    openPastConsent();
    pick(1, true);
    select(mw::PlayerCountDropdown, 2);
    // Item 2, three people, has no counterpart in the two-seat list of two items, so the selection
    // returns to item 0, one person against one computer.
    toggle(mw::TwoPlayersToggel, true);
    EXPECT_EQ(selected(mw::PlayerCountDropdown), 0);
    EXPECT_EQ(text(mw::PlayercountLabel), "1 Player 1 AI");
    EXPECT_EQ(nameLabels(), "You|Computer|");
    EXPECT_FALSE(shown(mw::Player3Name));
    EXPECT_EQ(SessionData::CountofPlayer, 2);
    // Two people stay two people when the third seat comes and goes.
    select(mw::PlayerCountDropdown, 1);
    // Index 1 exists in both lists, so it is kept: "2 Player" becomes "2 Player 1 AI".
    toggle(mw::TwoPlayersToggel, false);
    EXPECT_EQ(selected(mw::PlayerCountDropdown), 1);
    EXPECT_EQ(text(mw::PlayercountLabel), "2 Player 1 AI");
    EXPECT_TRUE(shown(mw::Player3Name));
}

TEST_F(LocalSetupTest, PieceOptionsShowTheRememberedChoice) {
    openPastConsent();
    pick(4);
    EXPECT_EQ(joined(items(mw::MorabarabaPiecesCountDropDown)), "10 Pieces|11 Pieces|12 Pieces");
    // Fresh settings mean 12 pieces, which is item 2. The items start at 10, so choosing item 0
    // below stores 10.
    EXPECT_EQ(selected(mw::MorabarabaPiecesCountDropDown), 2);
    select(mw::MorabarabaPiecesCountDropDown, 0);
    EXPECT_EQ(SessionData::MorabarabaMillPieces, 10);
    // The setup is left and opened again to show that the choice of 10 outlives the panel instead
    // of returning to 12.
    press("BackClick");
    pick(4);
    EXPECT_EQ(selected(mw::MorabarabaPiecesCountDropDown), 0);

    press("BackClick");
    pick(5);
    EXPECT_EQ(text(mw::TenPiecesToggelT), "10 Pieces");
    EXPECT_FALSE(isOn(mw::TenPiecesToggel));
}

TEST_F(LocalSetupTest, MainMenuShortcutsOpenTheSetupOnTheirBoard) {
    openPastConsent();
    // The shortcuts for boards 0 to 3 skip both the offline button and the board picker. BackClick
    // must follow each one, because they can only be pressed in the main menu.
    for (int board = 0; board < 4; ++board) {
        SCOPED_TRACE(board);
        press("Field" + std::to_string(board) + "Click");
        EXPECT_TRUE(shown(mw::LocalPlayM));
        EXPECT_EQ(SessionData::Field, board);
        EXPECT_EQ(shown(mw::TwoPlayersToggel), board == 1);
        press("BackClick");
    }
}

TEST_F(LocalSetupTest, BrokenStoredBoardNumberFallsBackToTheFirstBoard) {
    // The boards used in these tests run from 0 to 5, so 9 names none of them. storeSettings
    // resets the fields after writing, so the 9 can only come back through the file. The version
    // is set so that no notice covers the menu.
    storeSettings([] {
        SessionData::Field = 9;
        SessionData::ShowVersionHintForVersion = "v1.2";
    });
    openMenu();
    press("PlayOfflineclick");
    EXPECT_EQ(SessionData::Field, 0);
    EXPECT_TRUE(shown(mw::TenPiecesToggel));
}

} // namespace
} // namespace quarnix::testing

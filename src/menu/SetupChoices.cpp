/*
 * Builds the texts of the local game setup and picks the analytics event names from the values it
 * is given. The functions share no state, so they can be called in any order. The player-count
 * position links two of them: playerCountItems lists the positions, and startPlayerItems takes the
 * chosen one to name the seats.
 */
#include "menu/SetupChoices.h"

namespace quarnix {

std::vector<std::string> playerCountItems(const LanguageData& t, int l, int board, bool threeSeats) {
    if (threeSeats)
        return {"1 " + t.Player[l] + " 2 " + t.AIS[l], "2 " + t.Players[l] + " 1 " + t.AI[l],
                "3 " + t.Players[l]};
    if (board == 2) return {"1 " + t.Player[l] + " 1 " + t.AIS[l], "2 " + t.Players[l]};
    return {"1 " + t.Player[l] + " 1 " + t.AI[l], "2 " + (board == 1 ? t.Players[l] : t.Player[l])};
}

std::vector<std::string> startPlayerItems(const LanguageData& t, int l, bool threeSeats, int position) {
    const std::string random(RandomStartItem);
    if (threeSeats) {
        // The position says how many seats beyond the first are people: 2 gives three numbered
        // players, 1 gives two and a computer, anything else one person against two computers. The
        // random item stays last in each list.
        if (position == 2) return {t.Player[l] + "1", t.Player[l] + "2", t.Player[l] + "3", random};
        if (position == 1) return {t.Player[l] + "1", t.Player[l] + "2", t.Computer[l], random};
        return {t.You[l], t.Computer[l], t.Computer[l] + "2", random};
    }
    // With two seats, a position left at 2 from a three-seat board still reads as two people.
    if (position >= 1) return {t.Player[l] + "1", t.Player[l] + "2", random};
    return {t.You[l], t.Computer[l], random};
}

std::vector<std::string> morabarabaPiecesItems(const LanguageData& t, int l) {
    std::vector<std::string> items;
    // Counts up from the fewest pieces, so item k stands for 10 + k: 10, 11 and 12.
    for (int k = 0; k < MorabarabaPieceChoices; ++k)
        items.push_back(std::to_string(MorabarabaFewestPieces + k) + " " + t.Pieces[l]);
    return items;
}

NameRows nameRows(const LanguageData& t, int l, int position, const NameSources& n) {
    const std::string p1 = t.Player[l] + "1", p2 = t.Player[l] + "2", p3 = t.Player[l] + "3";
    NameRows rows;
    if (position == 2) {
        rows.labels = {p1, p2, p3};
        rows.fields = {n.Player1Name.empty() ? p1 : n.Player1Name, n.Player2Name.empty() ? p2 : n.Player2Name,
                       n.Player3Name.empty() ? p3 : n.Player3Name};
    } else if (position == 1) {
        rows.labels = {p1, p2, t.Computer[l]};
        // A second name equal to the computer's is the computer's name left over from an earlier
        // game against it, not a person's.
        const bool ownSecondName = !n.Player2Name.empty() && n.Player2Name != n.AI1Name;
        // With AI1Name "Bob" and Player2Name "Bob", the field shows the numbered default, not
        // "Bob".
        rows.fields = {n.Player1Name.empty() ? p1 : n.Player1Name, ownSecondName ? n.Player2Name : p2,
                       n.defaultAI1Name};
    } else {
        rows.labels = {t.You[l], t.Computer[l], t.Computer[l] + "2"};
        // These names go in as they are; an empty one gets no default here.
        rows.fields = {n.PlayerName, n.AI1Name, n.AI2Name};
    }
    return rows;
}

std::vector<std::string> levelItems(const LanguageData& t, int l) {
    // The order matters: the settings panel stores the chosen index plus one as the level.
    return {t.Easy[l], t.Medium[l], t.Hard[l], t.VeryHard[l], t.Challenging[l], t.Master[l]};
}

std::string noticeLevelName(const LanguageData& t, int l, int difficulty) {
    switch (difficulty) {
    case 0:
    case 1:
        return t.Easy[l];
    case 2:
        return t.Medium[l];
    case 3:
        return t.Hard[l];
    default:
        return {};
    }
}

namespace {
// Index: the level, 0 to 5 (a stored 0 counts as Easy).
constexpr std::array<std::string_view, 6> levelEvents{
    "StartAIGameEasy", "StartAIGameEasy",     "StartAIGameMedium",
    "StartAIGamehard", "StartAIGameVeryHard", "StartAIGameChallenging",
};
constexpr std::array<std::string_view, BoardCount> boardEvents{
    "Field0Start", "Field1ThreePlayerStart", "Field2Start", "Field3Start", "Field4Start", "Field5Start",
};
} // namespace

std::string_view levelStartEvent(int difficulty) {
    // Checked before the cast, since a negative level would become a huge index. The table ends at
    // 5, so level 6 yields no event.
    if (difficulty < 0 || difficulty >= static_cast<int>(levelEvents.size())) return {};
    return levelEvents[static_cast<std::size_t>(difficulty)];
}

std::string_view boardStartEvent(int board, bool twoPlayerToggleOn) {
    // Tested before the table, whose entry for board 1 is the three-player event.
    if (board == 1 && twoPlayerToggleOn) return "Field1TwoPlayerStart";
    if (board < 0 || board >= BoardCount) return {};
    return boardEvents[static_cast<std::size_t>(board)];
}

} // namespace quarnix

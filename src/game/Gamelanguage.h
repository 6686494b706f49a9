/*
 * Holds the wording of the game screen in both languages, each text a pair picked by the language
 * index. Some texts are more than display: the game code compares labels with them to learn what
 * has happened, so a change of wording must keep those texts distinct from the others.
 */
#pragma once

#include <array>
#include <string>

namespace quarnix {

// The game screen's texts: index 0 English, 1 German. Used exactly as written, spaces included.
struct Gamelanguage {
    std::array<std::string, 2> ToMenu{"Menu", "Menü"};
    std::array<std::string, 2> Restart{"Restart", "Neustarten"};
    std::array<std::string, 2> LeaveGame{"Leave game", "Spiel verlassen"};
    std::array<std::string, 2> AI{"AI", "KI"};
    std::array<std::string, 2> Computer{"Computer", "Computer"};
    // The two parts enclose a name, which is why the spaces at their edges count: "It's " and "'s
    // turn" in English, while German puts everything after the name.
    std::array<std::string, 2> PlayerTurnPart1{"It's ", ""};
    std::array<std::string, 2> PlayerTurnPart2{"'s turn", " ist an der Reihe"};
    std::array<std::string, 2> StealAStone{"Steal a piece", "Klau einen Stein"};
    std::array<std::string, 2> Steal2Stone{"Steal 2 pieces", "Klau 2 Steine"};
    std::array<std::string, 2> Steal3Stone{"Steal 3 pieces", "Klau 3 Steine"};
    std::array<std::string, 2> Steal4Stone{"Steal 4 pieces", "Klau 4 Steine"};
    std::array<std::string, 2> StealAStoneTwoOpponents{"Steal a piece of each opponent",
                                                       "Klau einen Stein von jedem Gegner"};
    std::array<std::string, 2> ItsYourTurn{"It's your turn", "Sie sind an der Reihe"};
    // WaitAndRemove compares the information line with this text and leaves the pieces in place on
    // a match.
    std::array<std::string, 2> Draw{"Draw", "Unentschieden"};
    // Appended directly to the winner's name, so the leading spaces also separate the two;
    // gameFacts reduces each run of spaces to one.
    std::array<std::string, 2> Won{"          has         won", "          hat        gewonnen"};
    std::array<std::string, 2> YouWon{"      have           won", "        haben         gewonnen"};
    // The forms for boards 2 and 3, which have their own information label.
    std::array<std::string, 2> WonField2{" has won", " hat gewonnen"};
    std::array<std::string, 2> YouWonField2{" have won", " haben gewonnen"};
    // announceWinner compares the seat's name with this text to choose between the "have won" and
    // "has won" forms.
    std::array<std::string, 2> You{"You", "Sie"};
    std::array<std::string, 2> LessThanThreePieces{"Less than 3 pieces", "Weniger als 3 Spielsteine"};
    // gameFacts looks for this text on both name bars to tell a blocked draw from a win.
    std::array<std::string, 2> AllPiecesAreBlocked{"All pieces were blocked",
                                                   "Alle Spielsteine waren blockiert"};
    std::array<std::string, 2> Disconnectetd{"Disconnected", "Verbindung getrennt"};
    // A seat whose connection dropped and is being taken back (the server holds it for a while).
    std::array<std::string, 2> Reconnecting{"reconnecting", "verbindet neu"};
    std::array<std::string, 2> NoPiecesToSteal{"No pieces to steal", "Keine Spielsteine zum Klauen"};
    std::array<std::string, 2> Yes{"Yes", "Ja"};
    std::array<std::string, 2> NoThanks{"No", "Nein"};
    std::array<std::string, 2> PlayOn{"Play on", "Weiterspielen"};
    std::array<std::string, 2> DrawQuestion{"Do you accept a draw?", "Akzeptieren sie ein Unentschieden?"};
    std::array<std::string, 2> Drawrejected{"Draw rejected", "Unentschieden abgelehnt"};
    std::array<std::string, 2> waiting_for_the_other_player{"waiting for the other player",
                                                            "Wartet auf den anderen Spieler"};
    std::array<std::string, 2> IncreaseDifficultyQestion{"Do you want to increase the difficulty level?",
                                                         "Soll die Schwierigkeiststufe erhöht werden?"};
    std::array<std::string, 2> ReduceDifficultyQestion{"Do you want to reduce the difficulty level?",
                                                       "Soll die Schwierigkeiststufe reduziert werden?"};
};

// A stored seat name shown in the current language: the default names of either language become
// this language's ("Sie" becomes "You" in English, "KI2" becomes "AI2"); other names stay.
std::string translateName(const std::string& name, const Gamelanguage& texts, int language);

} // namespace quarnix

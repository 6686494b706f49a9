/*
 * Keeps the menu's wording as pure data: a pair of strings for each text, with the language as the
 * position in the pair, so that switching language only changes one index. The strings are default
 * member values, so an instance is complete once constructed. The local setup reads single entries
 * through text() and hands the whole object to the helpers that build its lists and name rows.
 * Some entries are full sentences, others are fragments to be joined with a name or number. An
 * entry given only one string still compiles and leaves its German text empty.
 */
#pragma once

#include <array>
#include <string>

namespace quarnix {

// The menu screen's texts: index 0 English, 1 German. Used exactly as written, spaces included.
struct LanguageData {
    std::array<std::string, 2> Title{"Quarnix", "Quarnix"};
    std::array<std::string, 2> PLayOffline{"Play offline", "Offline spielen"};
    std::array<std::string, 2> PlayOnline{"Play online", "Online Spielen"};
    std::array<std::string, 2> ConnectToGoogle{"Connect to Google", "Mit Google verbinden"};
    std::array<std::string, 2> Settings{"Settings", "Optionen"};
    std::array<std::string, 2> NoInternet{"No internet connection", "Keine InternetVerbindung"};
    std::array<std::string, 2> AIS{"AI's", "KI's"};
    std::array<std::string, 2> CreatreGame{"Create game", "Spiel erstellen"};
    std::array<std::string, 2> Startgame{"Start game", "Spiel starten"};
    std::array<std::string, 2> AI{"AI", "KI"};
    std::array<std::string, 2> Computer{"Computer", "Computer"};
    // StartGame() appends the row number directly to this word, so an empty second name field
    // becomes "Player2" or "Spieler2". A space added here would end up in those names.
    std::array<std::string, 2> Player{"Player", "Spieler"};
    // Reads the same as Player in both languages but is a separate entry, so changing one leaves
    // the other as it was.
    std::array<std::string, 2> Players{"Player", "Spieler"};
    std::array<std::string, 2> You{"You", "Sie"};
    // Umlauts are stored as the bytes this source is saved with, so its encoding must not change.
    // In UTF-8 this German word has 6 letters but 7 bytes, which matters to code that counts or
    // cuts by size().
    std::array<std::string, 2> Back{"Back", "Zurück"};
    std::array<std::string, 2> FairPlayDescription{
        "If a player has closed a mill, he can steal a piece from both other players.",
        "Wenn ein Spieler eine Mühle schließt, kann er von beiden Gegnern ein Stein wegnehmen."};
    std::array<std::string, 2> FaiplayHeadline{"Fair-play", "Faires-Spiel"};
    std::array<std::string, 2> FillWithAI{"Fill with AI's", "Mit KIs auffüllen"};
    std::array<std::string, 2> CreateOnlineGameHeadline{"Create online game", "Onlinespiel erstellen"};
    std::array<std::string, 2> Nickname{"Nickname", "Nickname"};
    std::array<std::string, 2> PrivateRoom{"Private-room", "Privater Raum"};
    std::array<std::string, 2> EnterName{"Enter name...", "Name eingeben..."};
    std::array<std::string, 2> SearchGame{"Search game", "Spiel suchen"};
    std::array<std::string, 2> Roomname{"Roomname", "Raumname"};
    // The 13 is part of the wording and follows no setting. TwoPlayerDescription and the texts for
    // board 1 repeat it, so a changed piece count has to be edited in all of them, in both
    // languages.
    std::array<std::string, 2> OnlyTwoPlayersInfo{
        "If the game start with only two players, all players will have 13 pieces.",
        "Wenn das Spiel mit nur zwei Spielern startet, hat jeder 13 Steine"};
    std::array<std::string, 2> Connects{"connects...", "Verbindet..."};
    std::array<std::string, 2> TwoPlayerGame{"2-player game", "2 Spieler Spiel"};
    std::array<std::string, 2> TwoPlayerDescription{"In a two player game, all players have 13 pieces",
                                                    "In einem zwei Spieler Spiel haben alle 13 Spielsteine"};
    std::array<std::string, 2> LeaveRoom{"Leave room", "Raum verlassen"};
    std::array<std::string, 2> WaitRoom{"Waitroom", "Warteraum"};
    std::array<std::string, 2> WantStartHeadline{"Want start:", "Will starten:"};
    std::array<std::string, 2> StartNow{"Start now", "Jetzt starten"};
    // Ends in a space, and Seconds begins with one, so a number fits between them: with 5 the line
    // reads "The game starts in 5 seconds".
    std::array<std::string, 2> StartIn{"The game starts in ", "Das Spiel startet in "};
    std::array<std::string, 2> Seconds{" seconds", " Sekunden"};
    std::array<std::string, 2> Language{"Language:", "Sprache:"};
    std::array<std::string, 2> Soundeffecs{"Sound effects", "Soundeffekte"};
    // This and the next entry state fixed values, one on and one off, rather than showing a
    // setting. They agree with MultiStealDiscription, which says that multi-steal disables
    // crack-mill.
    std::array<std::string, 2> MultiplayerMultiSteal{"Multi-steal is on", "Mehrfachraub ist an"};
    std::array<std::string, 2> CrackMillsMultiplayer{"Crack mills is off", "Mühle knacken ist aus"};
    std::array<std::string, 2> FieldSelection{"Field selection", "Spielfeld Auswahl"};
    std::array<std::string, 2> Field0Description{"2 player with each 9 or 10 pieces",
                                                 "2 Spieler mit 9 oder 10 Spielsteinen"};
    // Names two variants because board 1 is the only one for which threeSeats() can be true; the
    // two-player toggle decides between them.
    std::array<std::string, 2> Field1Description{
        "2 player witch each 13 pieces or 3 player with each 9 pieces",
        "2 Spieler mit 13 Spielsteinen oder 3 Spieler mit 9 Spielsteinen"};
    std::array<std::string, 2> Field1OnlineDescription{"2 player witch each 13 pieces",
                                                       "2 Spieler mit 13 Spielsteinen"};
    std::array<std::string, 2> Field2Description{"2 player with each 12 pieces",
                                                 "2 Spieler mit 12 Spielsteinen"};
    std::array<std::string, 2> Field3Description{"2 player with each 12 pieces",
                                                 "2 Spieler mit 12 Spielsteinen"};
    std::array<std::string, 2> Field4Description{"2 player with each 10-12 pieces",
                                                 "2 Spieler mit 10-12 Spielsteinen"};
    std::array<std::string, 2> FieldSelectionHeadline{"Select a field", "Wähle ein Spielfeld aus"};
    std::array<std::string, 2> HexagonMill{"Hexagon-mill", "Hexagon-Mühle"};
    std::array<std::string, 2> DiamondMill{"Diamond- and Sun-mill", "Rauten- und Sonnen-Mühle"};
    std::array<std::string, 2> MultiStealHeadline{"Multi-steal", "Mehrfachraub"};
    // Neighbouring literals are joined into one string, so the space before each break must stay,
    // or "he closed" becomes "heclosed". The comma after the English part is what separates the
    // languages: without it both would merge into entry 0 and entry 1 would be empty. The bold
    // tags are part of the string.
    std::array<std::string, 2> MultiStealDiscription{
        "If a player close more than one mill at one, he will be able to steal the number of mills he "
        "closed. <b>Disable Crack-mill.</b>",
        "Wenn ein Spieler mehr als eine Mühle auf einmal schließt kann er so viele Spielsteine Klauen, wie "
        "er Mühlen mit diesem Zug geschlossen hat. <b>Deaktiviert Mühle knacken.</b>"};
    std::array<std::string, 2> CrackMills{"Crack-mill", "Mühle knacken"};
    std::array<std::string, 2> CrackMillsDescription{
        "If a player has only pieces in mills, the pieces in the mills will be not locked to steal.",
        "Wenn ein Spieler nur Spielsteine in einer Mühle hat, werden diese nicht vor dem Stehlen geschützt."};
    std::array<std::string, 2> General{"General", "Allgemein"};
    std::array<std::string, 2> ContinueGame{"continue game ", "Spiel fortsetzen"};
    // Third person, to follow a name, while Youstarts is the form for the person addressed. German
    // needs the plural verb there because You is the formal "Sie".
    std::array<std::string, 2> starts{"starts.", "fängt an."};
    std::array<std::string, 2> Youstarts{"start.", "fangen an"};
    std::array<std::string, 2> Easy{"Easy", "Leicht"};
    std::array<std::string, 2> Medium{"Medium", "Mittel"};
    std::array<std::string, 2> Hard{"Hard", "Schwer"};
    std::array<std::string, 2> VeryHard{"Very hard", "Sehr schwer"};
    std::array<std::string, 2> Challenging{"Challenging", "Herausfordernd"};
    std::array<std::string, 2> Master{"Master", "Meister"};
    std::array<std::string, 2> Pieces{"Pieces", "Spielsteine"};
    std::array<std::string, 2> Jump{"Jump", "Springen"};
    std::array<std::string, 2> OpenDataPrivacyPage{"Open Data Privacy Page", "Datenschutzseite öffnen"};
    std::array<std::string, 2> JumpDescription{
        "If a player has only three pieces left, he is allowed to move the piece to any free field.",
        "Wenn ein Spieler nur noch drei Spielsteine hat, darf er den Spielstein auf jedes beliebige freies "
        "Feld bewegen."};
    std::array<std::string, 2> PrivacyPolicy{"Privacy Policy", "Datenschutzerklärung"};
    std::array<std::string, 2> PrivacyPolicyInfo{"Privacy for our users is very important to us.",
                                                 "Datenschutz für unsere Nutzer ist uns sehr wichtig."};
    std::array<std::string, 2> AcceptPrivacyPolicy{"Accept privacy Policy", "Datenschutzerklärung zustimmen"};
    std::array<std::string, 2> Continue{"Continue", "Weiter"};
    std::array<std::string, 2> AcceptAnalytic{"Allow analytics, to help improving the app",
                                              "Analytic erlauben, um die App zu verbessern"};
    std::array<std::string, 2> UndoHeadline{"Undo option", "Rückgängig Option"};
    std::array<std::string, 2> UndoDescription{"It is possible to undo a move.",
                                               "Es ist möglich, einen Zug rückgängig zu machen."};
    std::array<std::string, 2> MorabarabaHeadline{"Morabaraba / Twelve men's morris",
                                                  "Morabaraba / Twelve Men's Morris"};
    // Both versions end in a colon and a space so that the name of the chosen level can follow.
    // The level names quoted inside are written out again, so renaming Hard or VeryHard means
    // editing this text too.
    std::array<std::string, 2> newDifficulty{
        "The difficulty levels have been adjusted. The old difficulty level \"Very Hard\" now corresponds to "
        "\"Hard\" and a new difficulty level \"Very Hard\" has been added. Currently selected is: ",
        "Die Schwierigkeitsgrade wurden angepasst. Der alte Schwierigkeitsgrad \"Sehr schwer\" entspricht "
        "jetzt \"Schwer\" und es wurde ein neuer Schwierigkeitsgrad \"Sehr schwer\" hinzugefügt. Derzeit "
        "ausgewählt ist: "};
    std::array<std::string, 2> Info{"Info", "Info"};
};

} // namespace quarnix

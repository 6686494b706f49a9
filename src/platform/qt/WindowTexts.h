/*
 * Holds fixed texts as pairs of English and German, built at compile time, and picks one of the
 * two by language number. Callers take a pair by its name, or a board's pair from BoardNames by
 * number, and pass it to inLanguage(). Texts with %1, %2 or %3 are patterns whose markers the
 * caller fills after the choice. BoardNames has six entries, matching the 0 to 5 of
 * WidgetObject::boardNumber(), so its −1 must be sorted out before indexing.
 */
#pragma once

#include <array>
#include <string_view>

namespace quarnix::platform::qt {

// Texts only the window shows (the controllers' texts come with their widgets): English, German.
using WindowText = std::array<std::string_view, 2>;

namespace window_texts {
// English stands at index 0 and German at 1. A swapped pair still compiles, and so does one with
// the German text left out, which would then show as an empty text.
inline constexpr WindowText DrawNoMill{"Too many moves without a mill", "Zu viele Züge ohne Mühle"};
inline constexpr WindowText DrawRepetition{"The same position came up three times",
                                           "Dieselbe Stellung kam dreimal vor"};
inline constexpr WindowText PlayAids{"Play aids", "Spielhilfen"};
// For screen readers: what stands on a point, the board, the undo button.
inline constexpr WindowText WhitePiece{"white piece", "weißer Stein"};
inline constexpr WindowText BlackPiece{"black piece", "schwarzer Stein"};
inline constexpr WindowText RedPiece{"red piece", "roter Stein"};
inline constexpr WindowText Empty{"empty", "leer"};
inline constexpr WindowText Board{"Board", "Spielbrett"};
inline constexpr WindowText Undo{"Undo", "Rückgängig"};
// The coach: a hint on the board, and the review of a game.
inline constexpr WindowText Hint{"Hint", "Tipp"};
inline constexpr WindowText Analyse{"Analyse", "Analysieren"};
inline constexpr WindowText Analysing{"Analysing…", "Analyse läuft…"};
inline constexpr WindowText EvaluationGraph{"Evaluation over the game", "Bewertung im Spielverlauf"};
// Both languages need the same markers, since the caller fills whichever text was chosen: 12 gives
// "Move 12" or "Zug 12".
inline constexpr WindowText MoveNumber{"Move %1", "Zug %1"};
inline constexpr WindowText BetterMove{"better: %1", "besser: %1"};
inline constexpr WindowText NoMistakes{"No mistakes found", "Keine Fehler gefunden"};
// The move list, its replay and the record files.
inline constexpr WindowText Moves{"Moves", "Züge"};
inline constexpr WindowText MoveListName{"Move list", "Zugliste"};
inline constexpr WindowText NoMovesYet{"No moves yet", "Noch keine Züge"};
inline constexpr WindowText FirstPosition{"To the start", "Zum Anfang"};
inline constexpr WindowText PreviousMove{"Previous move", "Vorheriger Zug"};
inline constexpr WindowText NextMove{"Next move", "Nächster Zug"};
inline constexpr WindowText LastPosition{"To the end", "Zum Ende"};
inline constexpr WindowText ReviewGame{"Go through the game", "Partie durchgehen"};
inline constexpr WindowText BackToGame{"Back to the game", "Zurück zum Spiel"};
inline constexpr WindowText CopyRecord{"Copy", "Kopieren"};
// The longer wording of the action above it; a change to one usually concerns the other, as with
// the save and open pairs below.
inline constexpr WindowText CopyRecordName{"Copy the record", "Partie kopieren"};
inline constexpr WindowText SaveRecord{"Save", "Speichern"};
inline constexpr WindowText SaveRecordName{"Save the record to the file", "Partie in die Datei speichern"};
inline constexpr WindowText OpenRecord{"Open", "Öffnen"};
inline constexpr WindowText OpenRecordName{"Open the record file and replay it",
                                           "Partiedatei öffnen und nachspielen"};
inline constexpr WindowText RecordFile{"Record file", "Partiedatei"};
inline constexpr WindowText RecordStart{"Start", "Anfang"};
inline constexpr WindowText RecordCopied{"The record is on the clipboard.",
                                         "Die Partie ist in der Zwischenablage."};
inline constexpr WindowText RecordSaved{"Saved to %1", "Gespeichert in %1"};
inline constexpr WindowText RecordNotSaved{"Not saved: %1", "Nicht gespeichert: %1"};
// Starts in lower case in both languages, so it reads on after a colon, as in "Not saved: that
// file is no game record, and stays as it is".
inline constexpr WindowText NotARecordFile{"that file is no game record, and stays as it is",
                                           "diese Datei ist keine Partie und bleibt, wie sie ist"};
inline constexpr WindowText RecordOpened{"Replaying %1", "Nachspiel von %1"};
inline constexpr WindowText RecordUnreadable{"Cannot open the file: %1",
                                             "Die Datei lässt sich nicht öffnen: %1"};
inline constexpr WindowText RecordRefused{"Not opened: line %1, column %2: %3",
                                          "Nicht geöffnet: Zeile %1, Spalte %2: %3"};
// For screen readers: "Move 3, white: d2".
inline constexpr WindowText MoveName{"Move %1, %2: %3", "Zug %1, %2: %3"};
// The bare colours are texts of their own because German inflects them: "weißer Stein" for the
// piece, but "Weiß" for the side, as in "Zug 3, Weiß: d2".
inline constexpr WindowText WhiteSeat{"white", "Weiß"};
inline constexpr WindowText BlackSeat{"black", "Schwarz"};
inline constexpr WindowText RedSeat{"red", "Rot"};
inline constexpr WindowText NoTurn{"no turn", "kein Zug"};
// The boards by number, for the menu's board tiles; the hexagon's and the irregular boards' names
// are the setup's own headlines ("Hexagon-mill", "Diamond- and Sun-mill") taken apart.
inline constexpr std::array<WindowText, 6> BoardNames{{{"Nine men's morris", "Mühle"},
                                                       {"Hexagon-mill", "Hexagon-Mühle"},
                                                       {"Diamond-mill", "Rauten-Mühle"},
                                                       {"Sun-mill", "Sonnen-Mühle"},
                                                       {"Morabaraba", "Morabaraba"},
                                                       {"Loop-mill", "Schleifen-Mühle"}}};
} // namespace window_texts

// Only 1 selects German. Every other number, such as 0, 2 or −1, gives English, so the index stays
// inside the pair. The view returned points into the text the pair refers to, here string
// literals, and so stays valid for the whole run.
inline std::string_view inLanguage(const WindowText& text, int language) {
    return text[language == 1 ? 1 : 0];
}

} // namespace quarnix::platform::qt

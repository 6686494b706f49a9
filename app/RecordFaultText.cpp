/*
 * Translates a reader's English reason into German by matching it against a table of patterns. The
 * table is searched from the top; the first pattern that fits the whole reason yields the parts
 * its "%" stood for, and these are set into the German sentence in the same order. Languages other
 * than number 1, and reasons that fit no pattern, get the English text back unchanged.
 */
#include "RecordFaultText.h"

#include <QStringList>

#include <array>
#include <optional>

namespace quarnix::app {

namespace {

// The reader's reasons and their German; "%" stands for a part taken over as it is (a tag's name, a
// point name, a number), in the same order in both.
struct Reason {
    // Needs as many "%" as `german`: a part without a place there is dropped, and a place without
    // a part stays empty.
    const char* english;
    const char* german;
};
// The English must match the reader's wording to the letter, or the reason is shown untranslated.
// Where two patterns could fit the same reason, the upper one wins.
constexpr std::array reasons{
    Reason{"a tag needs a name", "einem Tag fehlt der Name"},
    Reason{"the record ends inside a tag", "die Partie endet mitten in einem Tag"},
    Reason{"a tag's value is written in double quotes",
           "der Wert eines Tags steht in doppelten Anführungszeichen"},
    Reason{"the record ends inside a tag's value", "die Partie endet mitten im Wert eines Tags"},
    Reason{"a tag ends with ]", "ein Tag endet mit ]"},
    Reason{"% is a number from % to %", "% ist eine Zahl von % bis %"},
    Reason{"% is true or false", "% ist true oder false"},
    Reason{"unknown tag %", "unbekanntes Tag %"},
    Reason{"the Board tag is missing", "das Tag Board fehlt"},
    Reason{"the Seats tag is missing", "das Tag Seats fehlt"},
    Reason{"Position: owners, seat to move, placed pieces and mills, apart by spaces",
           "Position: Besitzer, Sitz am Zug, gesetzte Steine und Mühlen, durch Leerzeichen getrennt"},
    Reason{"Position: one owner for each of the % points", "Position: ein Besitzer für jeden der % Punkte"},
    Reason{"Position: an owner is a seat number or .", "Position: ein Besitzer ist eine Sitznummer oder ."},
    Reason{"Position: no such seat to move", "Position: diesen Sitz am Zug gibt es nicht"},
    Reason{"Position: placed pieces, one count a seat", "Position: gesetzte Steine, eine Zahl je Sitz"},
    Reason{"Position: mills, one count a seat", "Position: Mühlen, eine Zahl je Sitz"},
    Reason{"Position: more pieces on the board than placed",
           "Position: mehr Steine auf dem Brett als gesetzt"},
    Reason{"unexpected character", "unerwartetes Zeichen"},
    Reason{"expected the move number %", "hier gehört die Zugnummer % hin"},
    Reason{"no such seat leaving", "diesen Sitz, der geht, gibt es nicht"},
    Reason{"seat % can move and does not pass", "Sitz % kann ziehen und darf nicht aussetzen"},
    Reason{"a point name is missing", "ein Punktname fehlt"},
    Reason{"no point % on board %", "keinen Punkt % auf Brett %"},
    Reason{"more removals than any move earns", "mehr Steine genommen, als ein Zug erlaubt"},
    Reason{"that seat is still in the game", "dieser Sitz ist noch im Spiel"},
    Reason{"that seat is out of the game", "dieser Sitz ist aus dem Spiel"},
    Reason{"a removal without a mill", "ein Stein genommen ohne Mühle"},
    Reason{"a removal where nothing may be taken", "ein Stein genommen, wo keiner genommen werden darf"},
    Reason{"a removal more than the move earned", "ein Stein mehr genommen, als der Zug erlaubt"},
    Reason{"a removal of a piece that may not be taken",
           "ein Stein genommen, der nicht genommen werden darf"},
    Reason{"a removal is missing", "es fehlt ein genommener Stein"},
    Reason{"no such seat", "diesen Sitz gibt es nicht"},
    Reason{"a removal is not a move", "ein Nehmen ist kein Zug"},
    Reason{"no such point", "diesen Punkt gibt es nicht"},
    Reason{"the point is not free", "der Punkt ist besetzt"},
    Reason{"the seat has placed all its pieces", "der Sitz hat alle Steine gesetzt"},
    Reason{"not the seat's next piece", "nicht der nächste Stein des Sitzes"},
    Reason{"the piece was removed", "der Stein wurde genommen"},
    Reason{"the seat still places pieces", "der Sitz setzt noch Steine"},
    Reason{"the seat has no such piece there", "der Sitz hat dort keinen Stein"},
    Reason{"the points are not neighbours", "die Punkte sind keine Nachbarn"},
    Reason{"a step along a line is a move, not a jump",
           "ein Schritt entlang einer Linie ist ein Zug, kein Sprung"},
    Reason{"the seat may not jump", "der Sitz darf nicht springen"},
};

// The parts `%` stands for when `reason` has the pattern's shape; none when it has not.
std::optional<QStringList> matchPattern(const QString& reason, const QString& pattern) {
    // Splitting leaves the fixed texts around the parts, one more than there are "%". A "%" at the
    // start or end leaves an empty text there: "% is a number from % to %" gives "", " is a number
    // from ", " to " and "".
    const QStringList fixed = pattern.split('%');
    if (!reason.startsWith(fixed.front())) return std::nullopt;
    QStringList parts;
    qsizetype at = fixed.front().size();
    // With that pattern and "Board is a number from 0 to 5", `at` starts at 0. The first fixed
    // text is found at 5, giving "Board" and moving `at` to 23; " to " is found at 24, giving "0"
    // and moving it to 28; the last part runs to the end, 29, and is "5".
    for (qsizetype i = 1; i < fixed.size(); ++i) {
        // The last part runs to the end, the others to the next fixed text.
        const qsizetype end =
            i + 1 == fixed.size() && fixed[i].isEmpty() ? reason.size() : reason.indexOf(fixed[i], at);
        // `indexOf` returns −1 for a text it does not find, which is below any `at`. The last
        // fixed text must also close the reason, so nothing may follow it.
        if (end < at || (i + 1 == fixed.size() && end + fixed[i].size() != reason.size()))
            return std::nullopt;
        parts << reason.mid(at, end - at);
        at = end + fixed[i].size();
    }
    // For a pattern without "%" the loop never runs, and this check makes the match exact: "no
    // such seat" does not take "no such seat leaving", where `at` is 12 and the size 20.
    if (at != reason.size()) return std::nullopt;
    return parts;
}

} // namespace

QString recordFaultText(const QString& reason, int language) {
    // 1 is German, the only language the table translates into.
    if (language != 1) return reason;
    for (const Reason& known : reasons) {
        const auto parts = matchPattern(reason, QString::fromUtf8(known.english));
        // Tests whether there was a match, not whether there are parts: a pattern without "%"
        // matches with an empty list.
        if (!parts) continue;
        QStringList german = QString::fromUtf8(known.german).split('%');
        QString out = german.front();
        // Part i − 1 goes before German text i, so "no point z9 on board 2" becomes "keinen Punkt
        // z9 auf Brett 2". `value()` returns an empty string for an index past the end, where `[]`
        // would be out of range.
        for (qsizetype i = 1; i < german.size(); ++i) out += parts->value(i - 1) + german[i];
        return out;
    }
    return reason;
}

} // namespace quarnix::app

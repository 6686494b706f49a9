/*
 * Sorts a picture name into a kind and a number by comparing the whole name, case included. The
 * fixed names and the prefix-and-digit names are tried first, and only what is left goes to the
 * platform's identicon parser. `drawn` is thrown away, since only whether the parse succeeds
 * counts here.
 */
#include "Pictures.h"

#include "menu/MenuWidgets.h"
#include "menu/WaitingRoomWidgets.h"
#include "platform/GameServices.h"

#include <array>
#include <string_view>

namespace quarnix::app {

namespace {
// The digit after `prefix` when the name is exactly that prefix and one digit up to `largest`.
int numbered(const QString& picture, std::string_view prefix, int largest) {
    const auto size = static_cast<qsizetype>(prefix.size());
    // The length check also keeps `back()` below from being called on an empty name. "Piece12"
    // fails it, being two characters longer than the prefix.
    if (picture.size() != size + 1 || !picture.startsWith(QLatin1String(prefix.data(), size))) return -1;
    const int digit = picture.back().digitValue();
    // `digitValue()` is −1 for a character that is no digit; "Piece3" fails on `largest`, 2.
    return digit >= 0 && digit <= largest ? digit : -1;
}
int boardNumber(const QString& picture) {
    for (std::string_view prefix : {"Field", "Board"})
        if (const int board = numbered(picture, prefix, 5); board >= 0) return board;
    return -1;
}
bool is(const QString& picture, std::string_view name) {
    return picture == QLatin1String(name.data(), static_cast<qsizetype>(name.size()));
}
} // namespace

Pictures::Kind Pictures::kindOf(const QString& picture) const {
    if (numbered(picture, "Piece", 2) >= 0) return Piece;
    if (boardNumber(picture) >= 0) return Board;
    if (is(picture, menuwidgets::DropdownImage)) return ListMark;
    if (is(picture, menuwidgets::DefaultPlayerImage)) return DefaultPlayer;
    if (is(picture, menuwidgets::WhitePicture)) return WhiteDisc;
    if (is(picture, menuwidgets::BlackPicture)) return BlackDisc;
    platform::Identicon drawn;
    if (platform::identicon(picture.toStdString(), drawn)) return Identicon;
    return Nothing;
}

int Pictures::numberOf(const QString& picture) const {
    // Seat 0 is a valid answer, hence `>= 0` rather than a plain truth test.
    if (const int seat = numbered(picture, "Piece", 2); seat >= 0) return seat;
    return boardNumber(picture);
}

} // namespace quarnix::app

/*
 * Replaces the default seat names of either language with those of the language on display.
 */
#include "game/Gamelanguage.h"

namespace quarnix {

std::string translateName(const std::string& name, const Gamelanguage& texts, int language) {
    const auto l = static_cast<std::size_t>(language);
    std::string shown = name;
    if (shown == "You" || shown == "Sie") shown = texts.You[l];
    // The first computer seat loses its number, "KI1" becoming "AI" in English; only the second
    // keeps one.
    if (shown == "AI1" || shown == "KI1" || shown == "KI" || shown == "AI") shown = texts.AI[l];
    if (shown == "AI2" || shown == "KI2") shown = texts.AI[l] + "2";
    if (shown == "Computer") shown = texts.Computer[l];
    if (shown == "Computer2") shown = texts.Computer[l] + "2";
    return shown;
}

} // namespace quarnix

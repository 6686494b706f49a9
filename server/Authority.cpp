/*
 * Decides whether an update holds only keys the master may set on another player, and extracts the
 * identity text from a property map.
 */
#include "Authority.h"

#include <array>
#include <string>

namespace quarnix::rooms {

namespace {

constexpr std::array<std::string_view, 1> setByMasterOnOthers = {"PN"};

std::optional<std::string_view> identityOf(const Value& value) {
    const auto* text = std::get_if<std::string>(&value);
    if (!text || text->empty()) return std::nullopt;
    // The view points into the string inside the map and is valid only as long as that string.
    return std::string_view(*text);
}

} // namespace

bool masterMaySetOnOthers(const PropertyUpdate& update) {
    for (const auto& [key, value] : update) {
        bool allowed = false;
        for (auto name : setByMasterOnOthers) allowed = allowed || key == name;
        // One other key refuses the whole update; an empty update passes.
        if (!allowed) return false;
    }
    return true;
}

std::optional<std::string_view> identityIn(const PropertyUpdate& update) {
    auto it = update.find(identityProperty);
    // A key present without a value counts as no identity.
    if (it == update.end() || !it->second) return std::nullopt;
    return identityOf(*it->second);
}

std::optional<std::string_view> identityIn(const Properties& props) {
    auto it = props.find(identityProperty);
    if (it == props.end()) return std::nullopt;
    return identityOf(it->second);
}

} // namespace quarnix::rooms

/*
 * Gives each widget in the set a role derived from its kind and its name. assignMenuRoles walks
 * the set, roleOf branches on the kind, and labels and buttons go on to their own rule lists. The
 * first matching rule wins, so exact names stand before broad patterns, and a widget that matches
 * nothing becomes Plain. Matching is case-sensitive, so renaming a widget can silently change its
 * role.
 */
#include "menu/MenuRoles.h"

#include <array>
#include <cctype>
#include <string_view>

namespace quarnix {

namespace {
using Role = platform::Widget::Role;
using Kind = platform::Widget::Kind;

bool contains(std::string_view name, std::string_view part) {
    return name.find(part) != std::string_view::npos;
}
bool endsWith(std::string_view name, std::string_view end) {
    // The size test comes first because the subtraction would wrap around for a name shorter than
    // the ending.
    return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
}
bool oneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (name == n) return true;
    return false;
}
// "Field" + a board digit + `rest`.
bool boardButton(std::string_view name, std::string_view rest) {
    // Five letters plus one digit make 6: "Field3SelectBO" has 14 characters, 6 plus the 8 of
    // "SelectBO". The size test also guarantees that name[5] exists.
    return name.size() == 6 + rest.size() && name.substr(0, 5) == "Field" &&
           std::isdigit(static_cast<unsigned char>(name[5])) && name.substr(6) == rest;
}

Role labelRole(std::string_view name) {
    if (oneOf(name,
              {"Title", "CreateGameTitle", "SettingsHeadline", "CreateOnlineGameHeadline", "WaitroomHeadline",
               "PHeadline", "InfoHeadline", "FieldSelectionHeadline", "FieldSelectionHeadlineO"}))
        return Role::Title;
    // Must follow the list of titles, since "SettingsHeadline" would match here too.
    if (contains(name, "Headline") || contains(name, "DiamopndMill")) return Role::Headline;
    if (name == "PlayercountLabel") return Role::ShownByList;
    if (name == "StartPlayerText") return Role::ListSuffix;
    if (name == "CountdownText") return Role::Countdown;
    if (name.substr(0, 14) == "WaitRoomPlayer" && endsWith(name, "Name")) return Role::PlaceName;
    if (contains(name, "Des") || contains(name, "Info") || contains(name, "PAcceptText"))
        return Role::Description;
    return Role::Plain;
}

Role buttonRole(std::string_view name) {
    if (boardButton(name, "B")) return Role::BoardShortcut;
    // boardButton compares the whole rest, so the online tiles' "SelectBO" needs a test of its
    // own.
    if (boardButton(name, "SelectB") || boardButton(name, "SelectBO")) return Role::BoardTile;
    if ((endsWith(name, "BackB") || endsWith(name, "Back")) && !contains(name, "Start")) return Role::Back;
    if (name == "LeaveRoomB") return Role::Back;
    if (oneOf(name, {"DE", "EN"})) return Role::LanguageChoice;
    if (name == "SettingsButton") return Role::AttentionButton;
    return Role::Plain;
}

// The kind is decided first, so the same name pattern can mean different things for a label and a
// panel.
Role roleOf(const platform::Widget& widget) {
    const std::string_view name = widget.name;
    switch (widget.kind) {
    case Kind::Label:
        return labelRole(name);
    case Kind::Button:
        return buttonRole(name);
    case Kind::Image:
        if (name == "WaitRoomFieldImage") return Role::RoomBoard;
        if (name.substr(0, 8) == "Waitroom") return Role::PlacePicture;
        if (endsWith(name, "Wantstart")) return Role::WantStartMark;
        if (name.substr(0, 13) == "WaitForPlayer") return Role::WaitingMark;
        return Role::Plain;
    case Kind::Panel:
        if (name == "WaitRoom") return Role::WaitingRoom;
        if (name == "Settings") return Role::SettingsPage;
        if (name.substr(0, 14) == "WaitRoomPlayer" && endsWith(name, "Bar")) return Role::RoomPlace;
        if (oneOf(name, {"PrivacyObject", "VersionHintObject"})) return Role::ModalCard;
        if (oneOf(name, {"FieldSelection", "FieldSelectionO"})) return Role::Picker;
        return Role::Plain;
    default:
        return Role::Plain;
    }
}
} // namespace

void assignMenuRoles(platform::WidgetSet& widgets) {
    // Looks each widget up by name and overwrites the role it had.
    for (const std::string& name : widgets.names())
        if (platform::Widget* widget = widgets.find(name)) widget->role = roleOf(*widget);
}

} // namespace quarnix

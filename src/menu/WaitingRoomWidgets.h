#pragma once

#include <string>
#include <string_view>

// Names of the waiting room's entries and pictures (the menu's other widgets are in MenuWidgets.h).
namespace quarnix::menuwidgets {

// Entry n (1 to 3) shows the n-th player of the room.
inline std::string waitRoomBar(int n) {
    return "WaitRoomPlayer" + std::to_string(n) + "Bar";
}
inline std::string waitRoomName(int n) {
    return "WaitRoomPlayer" + std::to_string(n) + "Name";
}
inline std::string waitRoomImage(int n) {
    return "WaitroomPlayer" + std::to_string(n) + "Image";
}
inline std::string wantStartMark(int n) {
    return "Player" + std::to_string(n) + "Wantstart";
}
inline std::string waitingDots(int n) {
    return "WaitForPlayer" + std::to_string(n) + "Points";
}
inline constexpr std::string_view WaitRoomFieldImage = "WaitRoomFieldImage"; // the room's board
inline constexpr std::string_view AdditionalRoomInfo = "AdditionalRoomInfo";

// Pictures of the entries: the default player picture, nothing drawn (fully transparent), and plain
// opaque white or black. Profile pictures are named by the game services.
inline constexpr std::string_view DefaultPlayerImage = "defaultPlayerImage";
inline constexpr std::string_view TransparentPicture = "";
inline constexpr std::string_view WhitePicture = "White";
inline constexpr std::string_view BlackPicture = "Black";

} // namespace quarnix::menuwidgets

#pragma once

#include <string>

namespace quarnix::widgets {

// Names of the game screen's widgets. The Qt screen and the driver address them by these names.
inline const std::string InfoText = "InfoText";             // the information line
inline const std::string InfoTextField2 = "InfoTextField2"; // the information line on boards 2 and 3
inline const std::string PlayerTurnText = "PlayerTurnText"; // whose turn it is
inline const std::string UndoButton = "UndoButton";
inline const std::string MenuButton = "MenuButton";
inline const std::string RestartButton = "RestartButton";
inline const std::string LeaveButton = "LeaveButton";
inline const std::string DrawQuestion = "DrawQuestion"; // panel
inline const std::string DrawQuestionText = "DrawQuestionText";
inline const std::string DrawYesButton = "DrawYesButton";
inline const std::string PlayOnButton = "PlayOnButton";
inline const std::string DifficultyQuestion = "DifficultyQuestion"; // panel
inline const std::string DifficultyQuestionText = "DifficultyQuestionText";
inline const std::string DifficultyYesButton = "DifficultyYesButton";
inline const std::string DifficultyNoButton = "DifficultyNoButton";
inline const std::string NoPiecesNotice = "NoPiecesToStealNotice";

inline std::string boardArtwork(int board) {
    return "Board" + std::to_string(board);
}
inline std::string pointButton(int point) {
    return "Point" + std::to_string(point);
}

} // namespace quarnix::widgets

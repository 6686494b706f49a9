#pragma once

// The C++ types the window's QML sees, registered through the Quarnix QML module so that qmllint
// and the QML compiler know every property. The platform's models live in their own library; they
// are named here for QML.
#include "AnalysisModel.h"
#include "BoardArt.h"
#include "HintModel.h"
#include "MoveListModel.h"
#include "PlayAidSettings.h"
#include "Speech.h"
#include "platform/qt/GameModel.h"
#include "platform/qt/ScreenModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quarnix::app {

// Everything the screens bind to, as one singleton the application fills before the QML loads.
class AppSingleton final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(quarnix::platform::qt::ScreenModel* screen READ screen CONSTANT)
    Q_PROPERTY(quarnix::app::BoardInfo* boards READ boards CONSTANT)
    Q_PROPERTY(quarnix::app::PlayAidSettings* playAids READ playAids CONSTANT)
    Q_PROPERTY(quarnix::app::Speech* speech READ speech CONSTANT)
    Q_PROPERTY(quarnix::app::HintModel* hint READ hint CONSTANT)
    Q_PROPERTY(quarnix::app::AnalysisModel* analysis READ analysis CONSTANT)
    Q_PROPERTY(quarnix::app::MoveListModel* moves READ moves CONSTANT)
    Q_PROPERTY(int initialWidth READ initialWidth CONSTANT)
    Q_PROPERTY(int initialHeight READ initialHeight CONSTANT)
  public:
    struct Parts {
        platform::qt::ScreenModel* screen = nullptr;
        BoardInfo* boards = nullptr;
        PlayAidSettings* playAids = nullptr;
        Speech* speech = nullptr;
        HintModel* hint = nullptr;
        AnalysisModel* analysis = nullptr;
        MoveListModel* moves = nullptr;
        int initialWidth = 405;
        int initialHeight = 720;
    };
    explicit AppSingleton(Parts parts, QObject* parent = nullptr) : QObject(parent), parts_(parts) {}

    platform::qt::ScreenModel* screen() const { return parts_.screen; }
    BoardInfo* boards() const { return parts_.boards; }
    PlayAidSettings* playAids() const { return parts_.playAids; }
    Speech* speech() const { return parts_.speech; }
    HintModel* hint() const { return parts_.hint; }
    AnalysisModel* analysis() const { return parts_.analysis; }
    MoveListModel* moves() const { return parts_.moves; }
    int initialWidth() const { return parts_.initialWidth; }
    int initialHeight() const { return parts_.initialHeight; }

    // The instance of the window being loaded; the QML engine asks for it once.
    static AppSingleton* create(QQmlEngine*, QJSEngine*);
    static inline AppSingleton* current = nullptr;

  private:
    Parts parts_;
};

namespace qml {
struct ScreenModelType {
    Q_GADGET
    QML_FOREIGN(quarnix::platform::qt::ScreenModel)
    QML_ANONYMOUS
};
struct WidgetObjectType {
    Q_GADGET
    QML_FOREIGN(quarnix::platform::qt::WidgetObject)
    QML_ANONYMOUS
};
struct SpriteObjectType {
    Q_GADGET
    QML_FOREIGN(quarnix::platform::qt::SpriteObject)
    QML_ANONYMOUS
};
struct GameModelType {
    Q_GADGET
    QML_FOREIGN(quarnix::platform::qt::GameModel)
    QML_ANONYMOUS
};
struct BoardInfoType {
    Q_GADGET
    QML_FOREIGN(quarnix::app::BoardInfo)
    QML_ANONYMOUS
};
struct PlayAidSettingsType {
    Q_GADGET
    QML_FOREIGN(quarnix::app::PlayAidSettings)
    QML_ANONYMOUS
};
struct SpeechType {
    Q_GADGET
    QML_FOREIGN(quarnix::app::Speech)
    QML_ANONYMOUS
};
struct HintModelType {
    Q_GADGET
    QML_FOREIGN(quarnix::app::HintModel)
    QML_ANONYMOUS
};
struct AnalysisModelType {
    Q_GADGET
    QML_FOREIGN(quarnix::app::AnalysisModel)
struct MoveListModelType {
    Q_GADGET
    QML_FOREIGN(quarnix::app::MoveListModel)
    QML_ANONYMOUS
};
struct BoardPictureType {
    Q_GADGET
    QML_FOREIGN(quarnix::app::BoardPicture)
    QML_NAMED_ELEMENT(BoardPicture)
};
struct PiecePictureType {
    Q_GADGET
    QML_FOREIGN(quarnix::app::PiecePicture)
    QML_NAMED_ELEMENT(PiecePicture)
};
} // namespace qml

} // namespace quarnix::app

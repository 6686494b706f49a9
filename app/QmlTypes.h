#pragma once

// Where the window's QML starts from, registered through the Quarnix QML module so that qmllint and
// the QML compiler know every property. The window's own types register themselves in their headers.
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

// The platform's models live in a library of their own, without QML registration; each is named
// to QML here, as a type QML reads and never creates.
#define QUARNIX_PLATFORM_TYPE_FOR_QML(Type)                                                                  \
    struct Type##ForQml {                                                                                    \
        Q_GADGET                                                                                             \
        QML_FOREIGN(quarnix::platform::qt::Type)                                                             \
        QML_ANONYMOUS                                                                                        \
    };
namespace qml {
QUARNIX_PLATFORM_TYPE_FOR_QML(ScreenModel)
QUARNIX_PLATFORM_TYPE_FOR_QML(WidgetObject)
QUARNIX_PLATFORM_TYPE_FOR_QML(SpriteObject)
QUARNIX_PLATFORM_TYPE_FOR_QML(GameModel)
} // namespace qml
#undef QUARNIX_PLATFORM_TYPE_FOR_QML

} // namespace quarnix::app

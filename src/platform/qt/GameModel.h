/*
 * Holds a copy of the latest game facts and the widgets found for them, and offers both to QML as
 * read-only properties. Data flows one way: update() replaces facts_, present_ and parts_, the
 * getters read from them, and the signals tell bindings what to read again. Nothing here writes
 * back to the game. Some signals serve several properties, so a new property needs both a getter
 * and a comparison in update() that covers everything the getter reads.
 */
#pragma once

#include "platform/GameFacts.h"
#include "platform/qt/QmlList.h"
#include "platform/qt/WidgetObject.h"

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QString>

#include <functional>

namespace quarnix::platform::qt {

// The game screen as typed properties, each with its own change signal, so that a binding is
// re-evaluated only when its own fact changed. Filled from the controller's GameFacts.
class GameModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool present READ present NOTIFY presentChanged)
    Q_PROPERTY(int board READ board NOTIFY boardChanged)
    Q_PROPERTY(int seats READ seats NOTIFY seatsChanged)
    Q_PROPERTY(qreal spaceHeight READ spaceHeight NOTIFY spaceHeightChanged)
    Q_PROPERTY(QList<int> owners READ owners NOTIFY ownersChanged)
    Q_PROPERTY(int turnSeat READ turnSeat NOTIFY turnSeatChanged)
    Q_PROPERTY(bool over READ over NOTIFY overChanged)
    Q_PROPERTY(int winner READ winner NOTIFY resultChanged)
    Q_PROPERTY(bool drawn READ drawn NOTIFY resultChanged)
    Q_PROPERTY(QString result READ result NOTIFY resultChanged)
    Q_PROPERTY(QString reason READ reason NOTIFY resultChanged)
    Q_PROPERTY(int selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QList<int> destinations READ destinations NOTIFY destinationsChanged)
    Q_PROPERTY(QList<int> removable READ removable NOTIFY removableChanged)
    Q_PROPERTY(int lastFrom READ lastFrom NOTIFY lastMoveChanged)
    Q_PROPERTY(int lastTo READ lastTo NOTIFY lastMoveChanged)
    Q_PROPERTY(int lastRemoved READ lastRemoved NOTIFY lastMoveChanged)
    Q_PROPERTY(QList<int> closedMill READ closedMill NOTIFY closedMillChanged)
    Q_PROPERTY(QString record READ record NOTIFY recordChanged)
    // The widgets of the screen by what they are for. They change only with the screen, together.
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* turnLine READ turnLine NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* infoLine READ infoLine NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* notice READ notice NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* undoButton READ undoButton NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* menuButton READ menuButton NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* restartButton READ restartButton NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* leaveButton READ leaveButton NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* drawQuestion READ drawQuestion NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* drawText READ drawText NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* drawYes READ drawYes NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* drawNo READ drawNo NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* levelQuestion READ levelQuestion NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* levelText READ levelText NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* levelYes READ levelYes NOTIFY partsChanged)
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* levelNo READ levelNo NOTIFY partsChanged)
    Q_PROPERTY(QQmlListProperty<quarnix::platform::qt::WidgetObject> bars READ bars NOTIFY partsChanged)
    Q_PROPERTY(
        QQmlListProperty<quarnix::platform::qt::WidgetObject> seatNames READ seatNames NOTIFY partsChanged)
    Q_PROPERTY(
        QQmlListProperty<quarnix::platform::qt::WidgetObject> seatPieces READ seatPieces NOTIFY partsChanged)
    Q_PROPERTY(
        QQmlListProperty<quarnix::platform::qt::WidgetObject> seatImages READ seatImages NOTIFY partsChanged)
    Q_PROPERTY(QQmlListProperty<quarnix::platform::qt::WidgetObject> seatCrosses READ seatCrosses NOTIFY
                   partsChanged)
    Q_PROPERTY(QQmlListProperty<quarnix::platform::qt::WidgetObject> seatReasons READ seatReasons NOTIFY
                   partsChanged)
    Q_PROPERTY(QQmlListProperty<quarnix::platform::qt::WidgetObject> points READ points NOTIFY partsChanged)
  public:
    // Starts with no game present and null widgets. The first update() is compared with these
    // defaults, so only values that differ from them are signalled.
    explicit GameModel(QObject* parent = nullptr);

    // True while the last update() was given facts. When false, the other getters return the
    // defaults of GameFacts, not the values of the last game.
    bool present() const { return present_; }
    int board() const { return facts_.board; }
    int seats() const { return facts_.seats; }
    qreal spaceHeight() const { return facts_.spaceHeight; }
    // Converted on each read, so QML gets a list of its own that later updates do not change.
    QList<int> owners() const { return toList(facts_.owners); }
    int turnSeat() const { return facts_.turnSeat; }
    bool over() const { return facts_.over; }
    int winner() const { return facts_.winner; }
    // Needs both conditions: a draw kind alone does not count until the game is over. With a draw
    // kind set and over false this is false, and it turns true when over does, which is why
    // resultChanged also follows over.
    bool drawn() const { return facts_.over && facts_.draw != GameFacts::DrawKind::None; }
    QString result() const;
    // For the draw kinds that have a window text, the wording comes from there and facts_.reason
    // is ignored.
    QString reason() const;
    int selected() const { return facts_.selected; }
    QList<int> destinations() const { return toList(facts_.destinations); }
    QList<int> removable() const { return toList(facts_.removable); }
    int lastFrom() const { return facts_.lastFrom; }
    int lastTo() const { return facts_.lastTo; }
    int lastRemoved() const { return facts_.lastRemoved; }
    QList<int> closedMill() const { return toList(facts_.closedMill); }
    QString record() const { return QString::fromStdString(facts_.record); }
    // A reference to the model's own copy: its contents change with the next update(), so copy it
    // to compare old with new.
    const GameFacts& facts() const { return facts_; }

    // This and the other single widgets are null when the facts give no name or the lookup finds
    // nothing, so a binding has to allow for null.
    WidgetObject* turnLine() const { return parts_.turnLine; }
    WidgetObject* infoLine() const { return parts_.infoLine; }
    WidgetObject* notice() const { return parts_.notice; }
    WidgetObject* undoButton() const { return parts_.undo; }
    WidgetObject* menuButton() const { return parts_.menu; }
    WidgetObject* restartButton() const { return parts_.restart; }
    WidgetObject* leaveButton() const { return parts_.leave; }
    WidgetObject* drawQuestion() const { return parts_.drawQuestion; }
    WidgetObject* drawText() const { return parts_.drawText; }
    WidgetObject* drawYes() const { return parts_.drawYes; }
    WidgetObject* drawNo() const { return parts_.drawNo; }
    WidgetObject* levelQuestion() const { return parts_.levelQuestion; }
    WidgetObject* levelText() const { return parts_.levelText; }
    WidgetObject* levelYes() const { return parts_.levelYes; }
    WidgetObject* levelNo() const { return parts_.levelNo; }
    // The list property holds the address of the member list, not a copy. parts_ lives as long as
    // the model and resolve() assigns into it, so the address stays valid and reads show the
    // current widgets. Entries are cast to WidgetObject without a check, so nothing else may be
    // put into these lists. The getters are not const because listOf() takes a pointer to a list
    // it could change.
    QQmlListProperty<WidgetObject> bars() { return listOf<WidgetObject>(this, &parts_.bars); }
    QQmlListProperty<WidgetObject> seatNames() { return listOf<WidgetObject>(this, &parts_.seatNames); }
    QQmlListProperty<WidgetObject> seatPieces() { return listOf<WidgetObject>(this, &parts_.seatPieces); }
    QQmlListProperty<WidgetObject> seatImages() { return listOf<WidgetObject>(this, &parts_.seatImages); }
    QQmlListProperty<WidgetObject> seatCrosses() { return listOf<WidgetObject>(this, &parts_.seatCrosses); }
    QQmlListProperty<WidgetObject> seatReasons() { return listOf<WidgetObject>(this, &parts_.seatReasons); }
    QQmlListProperty<WidgetObject> points() { return listOf<WidgetObject>(this, &parts_.points); }

    using Find = std::function<WidgetObject*(const std::string& name)>;
    // The screen's facts now, with `find` for its widgets; none for a screen that is not a game.
    void update(const GameFacts* facts, const Find& find = {});

  signals:
    // Sent by update() once all members are stored. partsChanged comes before it, the signals for
    // single facts after it.
    void presentChanged();
    void boardChanged();
    void seatsChanged();
    void spaceHeightChanged();
    void ownersChanged();
    void turnSeatChanged();
    void overChanged();
    // Shared by winner, drawn, result and reason. A change in any of them makes bindings on all
    // four run again.
    void resultChanged();
    void selectedChanged();
    void destinationsChanged();
    void removableChanged();
    // Covers lastFrom, lastTo and lastRemoved, so a move that changes all three sends one signal.
    void lastMoveChanged();
    void closedMillChanged();
    void recordChanged();
    // Covers every widget property, single and list. One replaced widget is enough to make all of
    // them be read again.
    void partsChanged();

  private:
    // Copies element by element, since the facts use std::vector and QML properties use QList. An
    // empty vector gives an empty list.
    static QList<int> toList(const std::vector<int>& points) {
        return QList<int>(points.begin(), points.end());
    }

    // The widgets found for the names in the facts. The pointers are borrowed: nothing here
    // deletes a widget. The order of the members matters, because resolve() fills the struct by
    // position.
    struct Parts {
        WidgetObject *turnLine = nullptr, *infoLine = nullptr, *notice = nullptr, *undo = nullptr,
                     *menu = nullptr, *restart = nullptr, *leave = nullptr;
        WidgetObject *drawQuestion = nullptr, *drawText = nullptr, *drawYes = nullptr, *drawNo = nullptr;
        WidgetObject *levelQuestion = nullptr, *levelText = nullptr, *levelYes = nullptr, *levelNo = nullptr;
        // Kept as QObject pointers because listOf() works on that one list type and casts each
        // entry to the element type when QML reads it.
        QList<QObject*> bars, seatNames, seatPieces, seatImages, seatCrosses, seatReasons, points;
        // Compares addresses, and for lists also length and order. A widget that only changed its
        // own contents counts as equal, so such a change must be signalled by the widget itself.
        friend bool operator==(const Parts&, const Parts&) = default;
    };
    // Replaces all of parts_, so widgets that are no longer named become null. It emits nothing:
    // update() keeps the old value and decides.
    void resolve(const GameFacts::Parts& names, const Find& find);

    // Kept apart from facts_ because default facts alone could not tell a missing game from one
    // whose values are all defaults.
    bool present_ = false;
    // A copy, so the getters do not depend on how long the caller keeps its own facts.
    GameFacts facts_;
    // Looked up again on each update(), even when the names are the same, since a widget may
    // appear later than its name.
    Parts parts_;
};

} // namespace quarnix::platform::qt

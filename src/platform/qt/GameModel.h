#pragma once

#include "platform/GameFacts.h"

#include <QList>
#include <QObject>
#include <QString>

namespace quarnix::platform::qt {

// The game screen as typed properties, each with its own change signal, so that a binding is
// re-evaluated only when its own fact changed. Filled from the controller's GameFacts.
class GameModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool present READ present NOTIFY presentChanged)
    Q_PROPERTY(int board READ board NOTIFY boardChanged)
    Q_PROPERTY(int seats READ seats NOTIFY seatsChanged)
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
  public:
    explicit GameModel(QObject* parent = nullptr);

    bool present() const { return present_; }
    int board() const { return facts_.board; }
    int seats() const { return facts_.seats; }
    QList<int> owners() const { return toList(facts_.owners); }
    int turnSeat() const { return facts_.turnSeat; }
    bool over() const { return facts_.over; }
    int winner() const { return facts_.winner; }
    bool drawn() const { return facts_.over && facts_.draw != GameFacts::DrawKind::None; }
    QString result() const;
    QString reason() const;
    int selected() const { return facts_.selected; }
    QList<int> destinations() const { return toList(facts_.destinations); }
    QList<int> removable() const { return toList(facts_.removable); }
    int lastFrom() const { return facts_.lastFrom; }
    int lastTo() const { return facts_.lastTo; }
    int lastRemoved() const { return facts_.lastRemoved; }
    QList<int> closedMill() const { return toList(facts_.closedMill); }
    const GameFacts& facts() const { return facts_; }

    // The screen's facts now; none for a screen that is not a game.
    void update(const GameFacts* facts);

  signals:
    void presentChanged();
    void boardChanged();
    void seatsChanged();
    void ownersChanged();
    void turnSeatChanged();
    void overChanged();
    void resultChanged();
    void selectedChanged();
    void destinationsChanged();
    void removableChanged();
    void lastMoveChanged();
    void closedMillChanged();

  private:
    static QList<int> toList(const std::vector<int>& points) {
        return QList<int>(points.begin(), points.end());
    }

    bool present_ = false;
    GameFacts facts_;
};

} // namespace quarnix::platform::qt

#pragma once

#include "opponents/rating/WorkerPool.h"
#include "platform/qt/ScreenModel.h"
#include "rules/Board.h"
#include "rules/RemovalPhase.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quarnix {
class Main;
}

namespace quarnix::app {

// The engine's suggestion for the person to move, shown on the board without being played. The
// search runs on a thread of its own so that the window keeps answering; a suggestion that arrives
// for a position the game has left is dropped, and one on show goes as soon as the position changes.
class HintModel final : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // Whether the game offers hints at all: against the computer or people on this device, not online.
    Q_PROPERTY(bool offered READ offered NOTIFY availabilityChanged)
    // Whether a person on this device is to act now, so that a hint can be asked for.
    Q_PROPERTY(bool available READ available NOTIFY availabilityChanged)
    Q_PROPERTY(bool thinking READ thinking NOTIFY stateChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY stateChanged)
    // The suggested turn: a move's start (−1 for a placement or a turn of removals only), its end
    // (−1 for removals only) and the pieces it takes.
    Q_PROPERTY(int from READ from NOTIFY stateChanged)
    Q_PROPERTY(int to READ to NOTIFY stateChanged)
    Q_PROPERTY(QList<int> removals READ removals NOTIFY stateChanged)
    Q_PROPERTY(QString notation READ notation NOTIFY stateChanged)
    Q_PROPERTY(QString label READ label NOTIFY availabilityChanged)
  public:
    // Node budget of one hint: deep enough to see a double mill coming, well inside a second.
    static constexpr long long Nodes = 300'000;
    // The hint's table is its own, beside any Master playing in the game.
    static constexpr int TableMegabytes = 16;

    using CurrentGame = std::function<Main*()>;
    HintModel(CurrentGame currentGame, platform::qt::ScreenModel& screen, QObject* parent = nullptr);
    ~HintModel() override;

    bool offered() const { return offered_; }
    bool available() const { return available_; }
    bool thinking() const { return thinking_; }
    bool shown() const { return shown_; }
    int from() const { return from_; }
    int to() const { return to_; }
    QList<int> removals() const { return removals_; }
    QString notation() const { return notation_; }
    QString label() const;

    // Asks for a hint, or takes the one on show (or on its way) back.
    Q_INVOKABLE void toggle();

  signals:
    void availabilityChanged();
    void stateChanged();

  private:
    struct Suggestion {
        int from = -1, to = -1;
        QList<int> removals;
        QString notation;
    };
    static std::optional<Suggestion> suggest(const MillBoard& board, const RuleOptions& options, int seat,
                                             const std::vector<FieldGrid>& history,
                                             const RemovalPhase* removal, const std::atomic<bool>& cancelled);
    void positionChanged();
    void checkAvailability();
    void request(Main& game);
    void present(const Suggestion& suggestion);
    void clear();
    // Gives up the search on its way, if any: its answer would be dropped, and its second of work
    // would hold up the next hint and the window's end.
    void abandonSearch();

    CurrentGame currentGame_;
    // Counts the positions seen; a search answers only for the one it started on.
    int position_ = 0;
    bool offered_ = false;
    bool available_ = false;
    bool thinking_ = false;
    bool shown_ = false;
    int from_ = -1;
    int to_ = -1;
    QList<int> removals_;
    QString notation_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // The stop of the search on its way; shared with it, since it may still run after a new one starts.
    std::shared_ptr<std::atomic<bool>> searchCancelled_;
    std::unique_ptr<rating::WorkerPool> pool_;
};

} // namespace quarnix::app

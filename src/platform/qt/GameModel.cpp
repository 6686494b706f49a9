/*
 * Turns one set of game facts into values and signals that QML bindings can use. update() stores
 * the new facts, lets resolve() look up the widgets they name, then compares new with old and
 * emits a signal for each group of properties that differs. All state is in place before the first
 * signal, so a handler that reads any property sees the new facts and widgets together.
 */
#include "platform/qt/GameModel.h"

#include "platform/qt/WindowTexts.h"

#include <QQmlEngine>

namespace quarnix::platform::qt {

GameModel::GameModel(QObject* parent) : QObject(parent) {
    // Without this the QML engine may take over an object that has no parent and let its garbage
    // collector delete it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

QString GameModel::result() const {
    return QString::fromStdString(facts_.result);
}

QString GameModel::reason() const {
    const auto text = [this](const WindowText& t) {
        const std::string_view s = inLanguage(t, facts_.language);
        // A string_view need not end in a null character, so the length is passed along with the
        // pointer.
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    };
    // The two known kinds of draw are worded here in the language of the facts. Anything else
    // shows the reason text that came with them.
    switch (facts_.draw) {
    case GameFacts::DrawKind::NoMill:
        return text(window_texts::DrawNoMill);
    case GameFacts::DrawKind::Repetition:
        return text(window_texts::DrawRepetition);
    default:
        return QString::fromStdString(facts_.reason);
    }
}

void GameModel::resolve(const GameFacts::Parts& names, const Find& find) {
    // An empty name or an empty `find` gives null instead of a call.
    const auto one = [&](const std::string& name) { return find && !name.empty() ? find(name) : nullptr; };
    const auto many = [&](const auto& list) {
        QList<QObject*> out;
        // A widget that is not found stays in the list as null, so an index still matches the
        // position of its name.
        for (const std::string& name : list) out.push_back(one(name));
        return out;
    };
    // Filled by position: the order must be that of the members of Parts. Swapping two entries of
    // the same type would still compile and show the wrong widget.
    parts_ = {
        one(names.turnLine),     one(names.infoLine),    one(names.notice),      one(names.undo),
        one(names.menu),         one(names.restart),     one(names.leave),       one(names.drawQuestion),
        one(names.drawText),     one(names.drawYes),     one(names.drawNo),      one(names.levelQuestion),
        one(names.levelText),    one(names.levelYes),    one(names.levelNo),     many(names.bars),
        many(names.seatNames),   many(names.seatPieces), many(names.seatImages), many(names.seatCrosses),
        many(names.seatReasons), many(names.points)};
}

void GameModel::update(const GameFacts* facts, const Find& find) {
    // Copied before facts_ is overwritten, so even a pointer to the model's own facts() would
    // work. Null gives default facts, which clears the old game's values.
    const GameFacts next = facts ? *facts : GameFacts{};
    const GameFacts before = facts_;
    const bool wasPresent = present_;
    facts_ = next;
    present_ = facts != nullptr;
    // Widgets may come after the facts name them: looked up each time, told only on a change.
    const Parts old = parts_;
    resolve(next.parts, find);
    if (!(parts_ == old)) emit partsChanged();
    if (present_ != wasPresent) emit presentChanged();
    if (next.board != before.board) emit boardChanged();
    if (next.seats != before.seats) emit seatsChanged();
    if (next.spaceHeight != before.spaceHeight) emit spaceHeightChanged();
    if (next.owners != before.owners) emit ownersChanged();
    if (next.turnSeat != before.turnSeat) emit turnSeatChanged();
    if (next.over != before.over) emit overChanged();
    // Four properties share this signal. `over` is compared too because drawn() depends on it, and
    // `language` because reason() does.
    if (next.winner != before.winner || next.draw != before.draw || next.result != before.result ||
        next.reason != before.reason || next.language != before.language || next.over != before.over)
        emit resultChanged();
    if (next.selected != before.selected) emit selectedChanged();
    if (next.destinations != before.destinations) emit destinationsChanged();
    if (next.removable != before.removable) emit removableChanged();
    if (next.lastFrom != before.lastFrom || next.lastTo != before.lastTo ||
        next.lastRemoved != before.lastRemoved)
        emit lastMoveChanged();
    if (next.closedMill != before.closedMill) emit closedMillChanged();
    if (next.record != before.record) emit recordChanged();
}

} // namespace quarnix::platform::qt

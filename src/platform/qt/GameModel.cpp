#include "platform/qt/GameModel.h"

#include "platform/qt/WindowTexts.h"

#include <QQmlEngine>

namespace quarnix::platform::qt {

GameModel::GameModel(QObject* parent) : QObject(parent) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

QString GameModel::result() const {
    return QString::fromStdString(facts_.result);
}

QString GameModel::reason() const {
    const auto text = [this](const WindowText& t) {
        const std::string_view s = inLanguage(t, facts_.language);
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    };
    switch (facts_.draw) {
    case GameFacts::DrawKind::NoMill:
        return text(window_texts::DrawNoMill);
    case GameFacts::DrawKind::Repetition:
        return text(window_texts::DrawRepetition);
    default:
        return QString::fromStdString(facts_.reason);
    }
}

void GameModel::update(const GameFacts* facts) {
    const GameFacts next = facts ? *facts : GameFacts{};
    const GameFacts before = facts_;
    const bool wasPresent = present_;
    facts_ = next;
    present_ = facts != nullptr;
    if (present_ != wasPresent) emit presentChanged();
    if (next.board != before.board) emit boardChanged();
    if (next.seats != before.seats) emit seatsChanged();
    if (next.owners != before.owners) emit ownersChanged();
    if (next.turnSeat != before.turnSeat) emit turnSeatChanged();
    if (next.over != before.over) emit overChanged();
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
}

} // namespace quarnix::platform::qt

/*
 * Puts together the phrases a screen reader speaks, looking each text up in the current language
 * at the moment of the call. The longer phrases are built from the shorter ones: `board()` adds to
 * `point()`, which takes an occupied point's text from `piece()`.
 */
#include "Speech.h"

#include "platform/qt/WindowTexts.h"
#include "rules/Board.h"
#include "rules/PointNames.h"
#include "storage/SessionData.h"

namespace quarnix::app {

namespace {
QString say(const platform::qt::WindowText& text) {
    const std::string_view s = platform::qt::inLanguage(text, SessionData::LanguageNumber);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

QString Speech::piece(int seat) const {
    using namespace platform::qt::window_texts;
    // Any seat but 0 and 1 is called red, negative ones included, so `point()` sorts out a free
    // point before it asks.
    return say(seat == 0 ? WhitePiece : seat == 1 ? BlackPiece : RedPiece);
}

QString Speech::point(int board, int point, int owner) const {
    // The same names the game records use, so that what is heard can be written down and read back.
    return QString::fromStdString(pointName(board, point)) + ", " +
           (owner >= 0 ? piece(owner) : say(platform::qt::window_texts::Empty));
}

QString Speech::board(int board, int point, int owner) const {
    // The parameter `point` hides the method of that name, hence `this->`.
    return say(platform::qt::window_texts::Board) + ", " + this->point(board, point, owner);
}

QString Speech::undo() const {
    return say(platform::qt::window_texts::Undo);
}

QStringList Speech::boardNames() const {
    QStringList names;
    for (const auto& name : platform::qt::window_texts::BoardNames) names << say(name);
    return names;
}

void Speech::checkLanguage() {
    // Without the signal below, bindings to `boardNames` would keep the names of the former
    // language.
    if (SessionData::LanguageNumber == language_) return;
    language_ = SessionData::LanguageNumber;
    emit languageChanged();
}

} // namespace quarnix::app

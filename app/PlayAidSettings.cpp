/*
 * Keeps one yes-or-no preference in a small JSON file, read once on construction and written again
 * at each real change. The caption is not stored: `label()` looks it up in the current language on
 * every read, and `checkLanguage()` tells the bindings when to read it again.
 */
#include "PlayAidSettings.h"

#include "platform/qt/WindowTexts.h"
#include "storage/AtomicFile.h"
#include "storage/SessionData.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quarnix::app {

namespace {
constexpr std::size_t largestFile = 4096;

// The one place that writes the file, so that the way it is written safely can change in one spot.
void writeSafely(const std::filesystem::path& file, const QByteArray& bytes) {
    replaceFileContent(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())));
}
} // namespace

PlayAidSettings::PlayAidSettings(std::filesystem::path folder, QObject* parent)
    : QObject(parent), file_(std::move(folder) / FileName) {
    const auto bytes = readFileContent(file_, largestFile);
    if (!bytes) return;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
    // Broken JSON gives a null document, whose object is empty and whose value is undefined. That,
    // like a value such as 1, fails `isBool()` and leaves the default, true.
    const QJsonValue value = document.object().value("playAids");
    if (value.isBool()) enabled_ = value.toBool();
}

void PlayAidSettings::setEnabled(bool on) {
    // Setting the value it already has neither writes the file nor signals.
    if (on == enabled_) return;
    enabled_ = on;
    // `save()` writes the member, so `enabled_` must be set before it.
    save();
    emit enabledChanged();
}

QString PlayAidSettings::label() const {
    const std::string_view text =
        platform::qt::inLanguage(platform::qt::window_texts::PlayAids, SessionData::LanguageNumber);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void PlayAidSettings::checkLanguage() {
    // `language_` starts at −1, so the first call signals for any other language number.
    if (SessionData::LanguageNumber == language_) return;
    language_ = SessionData::LanguageNumber;
    emit labelChanged();
}

void PlayAidSettings::save() const {
    writeSafely(file_, QJsonDocument(QJsonObject{{"playAids", enabled_}}).toJson(QJsonDocument::Compact));
}

} // namespace quarnix::app

// The play-aid switch's own file: on until a person turns it off, kept across starts, and a file
// that is broken or of another shape falls back to on without touching anything else.
#include "PlayAidSettings.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

using quarnix::app::PlayAidSettings;

class PlayAidSettingsTest : public QObject {
    Q_OBJECT
  private slots:
    void keptAcrossStarts();
    void brokenFileMeansOn_data();
    void brokenFileMeansOn();
};

void PlayAidSettingsTest::keptAcrossStarts() {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    {
        PlayAidSettings first(folder);
        QVERIFY(first.enabled());
        QVERIFY(!std::filesystem::exists(folder / PlayAidSettings::FileName));
        first.setEnabled(false);
    }
    PlayAidSettings again(folder);
    QVERIFY(!again.enabled());
    again.setEnabled(true);
    QVERIFY(PlayAidSettings(folder).enabled());
    // Nothing but its own file in the data folder.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
    QCOMPARE(files, 1);
}

void PlayAidSettingsTest::brokenFileMeansOn_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("\x00\xff{{", 4);
    QTest::newRow("cut short") << QByteArray("{\"playAids\": fal");
    QTest::newRow("a number") << QByteArray("{\"playAids\": 0}");
    QTest::newRow("an array") << QByteArray("[false]");
    QTest::newRow("too long") << QByteArray(100000, ' ') + "{\"playAids\": false}";
}

void PlayAidSettingsTest::brokenFileMeansOn() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    std::ofstream(folder / PlayAidSettings::FileName, std::ios::binary)
        .write(content.constData(), static_cast<std::streamsize>(content.size()));
    PlayAidSettings settings(folder);
    QVERIFY(settings.enabled());
    settings.setEnabled(false);
    QVERIFY(!PlayAidSettings(folder).enabled());
}

QTEST_APPLESS_MAIN(PlayAidSettingsTest)
#include "PlayAidSettingsTest.moc"

// The record reader's reasons in German: fixed ones, ones with a name or number taken over, and an
// unknown one, which stays as the reader said it.
#include "RecordFaultText.h"

#include <QObject>
#include <QTest>

// Each row runs in both languages, so a reason has to come out translated for one and untouched
// for the other.
class RecordFaultTextTest : public QObject {
    Q_OBJECT
  private slots:
    void saysTheReasonInGerman_data();
    void saysTheReasonInGerman();
};

void RecordFaultTextTest::saysTheReasonInGerman_data() {
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("german");
    QTest::newRow("fixed") << "a removal is missing"
                           << "es fehlt ein genommener Stein";
    // The whole reason has to match; a shorter one with the same beginning must not be taken for
    // it.
    QTest::newRow("fixed, the longer of two alike") << "no such seat leaving"
                                                    << "diesen Sitz, der geht, gibt es nicht";
    QTest::newRow("one part at the end") << "unknown tag Jumps"
                                         << "unbekanntes Tag Jumps";
    // Both z9 and 3 are carried over as they are, while the words between them are translated.
    QTest::newRow("parts inside") << "no point z9 on board 3"
                                  << "keinen Punkt z9 auf Brett 3";
    QTest::newRow("three parts") << "Pieces is a number from 3 to 12"
                                 << "Pieces ist eine Zahl von 3 bis 12";
    // Only the 2 is taken over; the text on both sides of it is fixed.
    QTest::newRow("a part at the start") << "seat 2 can move and does not pass"
                                         << "Sitz 2 kann ziehen und darf nicht aussetzen";
    QTest::newRow("unknown") << "something new"
                             << "something new";
    // The first row's reason with one more word counts as unknown, so the result is never half
    // German and half English.
    QTest::newRow("a known start with more after it") << "a removal is missing here"
                                                      << "a removal is missing here";
}

void RecordFaultTextTest::saysTheReasonInGerman() {
    QFETCH(QString, reason);
    QFETCH(QString, german);
    // Language 1 is German; an unknown reason has the same text in both columns.
    QCOMPARE(quarnix::app::recordFaultText(reason, 1), german);
    // Language 0 returns the reader's own words, even for a reason that has a translation.
    QCOMPARE(quarnix::app::recordFaultText(reason, 0), reason);
}

QTEST_MAIN(RecordFaultTextTest)
#include "RecordFaultTextTest.moc"

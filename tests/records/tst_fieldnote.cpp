/*
 * Tests FieldNote, one visit record. It checks how the setters cut and convert fields, how a type
 * filter sets the mark, and how a device line is split. It also checks how the stored device date
 * and time (UTC, or shifted by a device offset) become a local date and time and back again,
 * through the user zone held by LocalTime. After a device line is read, the local time stays empty
 * until deriveLocalTime runs, so tests call it before checking local values. Every test starts
 * with the user zone at one hour east of UTC, and tests that need another zone set it themselves.
 */
#include "records/fieldnote.h"
#include "timezones/localtime.h"

#include <QTest>

namespace {

// A default TypeFilter, which these tests rely on to have every type switched on.
TypeFilter allOn()
{
    return TypeFilter{};
}

// Switches off only the given type; callers pass a LogType value cast to int.
TypeFilter allOnBut(int type)
{
    TypeFilter filter;
    filter.setOn(type, false);
    return filter;
}

// Parses one device line with every type on. Nothing local is derived here, so the local time
// stays empty and the local date equals the device date until deriveLocalTime is called.
FieldNote fromDevice(const QString &line)
{
    FieldNote entry;
    entry.fillFromDeviceLine(line, allOn());
    return entry;
}

} // namespace

class TestCache : public QObject
{
    Q_OBJECT

private slots:
    // init runs before each test slot, so a zone set by one test never carries into the next.
    void init() { LocalTime::setUserZone(QTimeZone(60 * 60)); }
    void cleanupTestCase() { LocalTime::resetUserZone(); }

    void startsEmptyAndUnmarked()
    {
        FieldNote entry = fromDevice("GC1,2016-09-25T10:15Z,Found it,\"x\"");
        entry.deriveLocalTime();
        entry.setHeader("Kopf");
        QVERIFY(entry.isMarked());
        // The comma expression clears the entry and then copies it into the list. A freshly built
        // entry and a cleared, previously marked one are then checked the same way.
        for (const FieldNote &empty : {FieldNote(), (entry.clear(), entry)}) {
            QVERIFY(empty.cacheCode().isEmpty() && empty.localDate().isEmpty() &&
                    empty.utcDate().isEmpty());
            QVERIFY(empty.utcTime().isEmpty() && empty.logType().isEmpty() && empty.notes().isEmpty());
            QVERIFY(empty.header().isEmpty() && empty.footer().isEmpty() && empty.localTime().isEmpty());
            QVERIFY(!empty.isMarked());
        }
    }

    void shortFieldsAreCutAndConverted_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("stored");
        QTest::newRow("twelve characters keep ten") << "GC123456789A"
                                                    << "GC12345678";
        QTest::newRow("ten stay") << "GC12345678"
                                  << "GC12345678";
        QTest::newRow("umlaut fits the code page") << "GCÄÖÜ"
                                                   << "GCÄÖÜ";
        QTest::newRow("Polish letter becomes the substitute") << "GCł1"
                                                              << "GC?1";
        QTest::newRow("emoji counts as one character")
            << QString::fromUtf8("GC\U0001F600123456789") << "GC?1234567";
        QTest::newRow("commas and markers dropped before the cut")
            << QString::fromUtf8("GC,1\u00022\u00033,4567890") << "GC12345678";
    }
    void shortFieldsAreCutAndConverted()
    {
        QFETCH(QString, code);
        QFETCH(QString, stored);
        FieldNote entry;
        entry.setCacheCode(code);
        QCOMPARE(entry.cacheCode(), stored);
    }

    // Unlike the code, these texts keep commas and CR LF line breaks; only the two marker
    // characters are removed.
    void textsLoseOnlyTheMarkers()
    {
        FieldNote entry;
        entry.setNotes(QString::fromUtf8("a,\u0002b\u0003\r\nc"));
        entry.setHeader(QString::fromUtf8("\u0003Kopf, mit Komma"));
        entry.setFooter(QString::fromUtf8("Fuß\u0002"));
        QCOMPARE(entry.notes(), QStringLiteral("a,b\r\nc"));
        QCOMPARE(entry.header(), QStringLiteral("Kopf, mit Komma"));
        QCOMPARE(entry.footer(), QStringLiteral("Fuß"));
    }

    void typeKeepsThirtyCharacters()
    {
        FieldNote entry;
        // Forty characters in, thirty kept.
        entry.setLogType(QString(40, QLatin1Char('x')));
        QCOMPARE(entry.logType().size(), 30);
    }

    // Notes are neither cut nor converted to the code page: ł and the emoji survive next to 5000
    // further characters.
    void longTextsAreKeptWhole()
    {
        FieldNote entry;
        const QString notes =
            QStringLiteral("Zeile 1\r\nZeile 2 mit ł und 😀\r\n") + QString(5000, QLatin1Char('x'));
        entry.setNotes(notes);
        QCOMPARE(entry.notes(), notes);
    }

    // Didn't find it stays unmarked even with every switch on, and so does a type the filter does
    // not know. A switch affects only its own type: turning off Will Attend leaves Attended
    // marked. Type names match regardless of letter case.
    void marksByTheTypeFilter_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("switchedOff"); // -1: all on
        QTest::addColumn<bool>("marked");
        QTest::newRow("Found it, all on") << "Found it" << -1 << true;
        QTest::newRow("Found it, its switch off") << "Found it" << int(LogType::FoundIt) << false;
        QTest::newRow("Didn't find it is never marked") << "Didn't find it" << -1 << false;
        QTest::newRow("Needs Archived on") << "Needs Archived" << -1 << true;
        QTest::newRow("Needs Archived off") << "Needs Archived" << int(LogType::NeedsArchived) << false;
        QTest::newRow("Write Note off") << "Write Note" << int(LogType::WriteNote) << false;
        QTest::newRow("WebCam on") << "WebCam Photo taken" << -1 << true;
        QTest::newRow("another switch off does not matter") << "Attended" << int(LogType::WillAttend) << true;
        QTest::newRow("letter case aside: a device's \"Write note\"") << "Write note" << -1 << true;
        QTest::newRow("letter case aside, its switch off")
            << "write NOTE" << int(LogType::WriteNote) << false;
        QTest::newRow("unknown type") << "Owner Maintenance" << -1 << false;
    }
    void marksByTheTypeFilter()
    {
        QFETCH(QString, type);
        QFETCH(int, switchedOff);
        QFETCH(bool, marked);
        // -1 means no switch is off.
        const TypeFilter filter = switchedOff < 0 ? allOn() : allOnBut(switchedOff);
        FieldNote added;
        // fillByHand and fillFromDeviceLine must reach the same mark for the same type and filter.
        // logType keeps the spelling it was given, whatever its letter case.
        QVERIFY(added.fillByHand(QStringLiteral("GC1"), QStringLiteral("2016-09-25"), QStringLiteral("12:00"),
                               type, filter));
        QCOMPARE(added.isMarked(), marked);
        QCOMPARE(added.logType(), type);

        FieldNote fromDevice;
        fromDevice.fillFromDeviceLine(QStringLiteral("GC1,2016-09-25T10:00Z,%1,\"\"").arg(type), filter);
        QCOMPARE(fromDevice.isMarked(), marked);
    }

    // A mark set beforehand survives applyTypeFilter with Didn't find it, although filling with
    // that type gives no mark. A type whose switch is off does clear the mark.
    void unknownTypeLeavesTheMark()
    {
        FieldNote entry;
        entry.setMarked(true);
        entry.applyTypeFilter(QStringLiteral("Didn't find it"), allOn());
        QVERIFY(entry.isMarked());
        entry.applyTypeFilter(QStringLiteral("Found it"), allOnBut(int(LogType::FoundIt)));
        QVERIFY(!entry.isMarked());
    }

    // The line is code, then date T time Z, then type, then quoted notes, split at these
    // separators. The quotes around the notes are dropped, while quotes and commas inside them
    // stay, and seconds stay in the time. Malformed lines are not refused: missing separators
    // shift the cuts. The rows pin the exact resulting fields, such as an empty type and "ound i"
    // as the notes when the comma after the type is missing.
    void cutsADeviceLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields"); // code, date, time, type, notes
        QTest::newRow("ordinary") << "GC1A2B3,2016-09-25T10:15Z,Found it,\"TFTC\""
                                  << QStringList{"GC1A2B3", "2016-09-25", "10:15", "Found it", "TFTC"};
        QTest::newRow("empty notes") << "GC1,2016-09-25T10:15Z,Found it,\"\""
                                     << QStringList{"GC1", "2016-09-25", "10:15", "Found it", ""};
        QTest::newRow("commas and quotes inside the notes")
            << "GC1,2016-09-25T10:15Z,Write Note,\"a, \"b\", c\""
            << QStringList{"GC1", "2016-09-25", "10:15", "Write Note", "a, \"b\", c"};
        QTest::newRow("seconds") << "GC1,2016-09-25T10:15:30Z,Found it,\"x\""
                                 << QStringList{"GC1", "2016-09-25", "10:15:30", "Found it", "x"};
        QTest::newRow("no notes at all")
            << "GC1,2016-09-25T10:15Z,Found it," << QStringList{"GC1", "2016-09-25", "10:15", "Found it", ""};
        QTest::newRow("no comma after the type")
            << "GC1,2016-09-25T10:15Z,Found it" << QStringList{"GC1", "2016-09-25", "10:15", "", "ound i"};
        QTest::newRow("no Z cuts one character")
            << "GC1,2016-09-25T10:15,Found it,\"x\""
            << QStringList{"GC1", "2016-09-25", "", "0:15", "ound it,\"x"};
        QTest::newRow("no separators") << "hello" << QStringList{"", "", "", "", "ll"};
        QTest::newRow("long code cut") << "GC123456789AB,2016-09-25T10:15Z,Found it,\"\""
                                       << QStringList{"GC12345678", "2016-09-25", "10:15", "Found it", ""};
    }
    void cutsADeviceLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        const FieldNote entry = fromDevice(line);
        QCOMPARE(entry.cacheCode(), fields[0]);
        QCOMPARE(entry.utcDate(), fields[1]);
        // Before deriveLocalTime, the local date is just the device date.
        QCOMPARE(entry.localDate(), fields[1]);
        QCOMPARE(entry.utcTime(), fields[2]);
        QCOMPARE(entry.logType(), fields[3]);
        QCOMPARE(entry.notes(), fields[4]);
        QVERIFY(entry.header().isEmpty() && entry.footer().isEmpty() && entry.localTime().isEmpty());
    }

    // Device time in, local time out, in each row's zone. Worked case: 22:30 on 2016-12-31 at +120
    // minutes is 00:30 on 2017-01-01. Seconds are dropped from both the local time and the stored
    // time, so "10:15:30" is stored as "10:15". The named zone follows summer time (+2 in July, +1
    // in January). A date that is no calendar day keeps its text while the time still moves.
    void correctsDeviceTimeToLocal_data()
    {
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QString>("deviceDate");
        QTest::addColumn<QString>("deviceTime");
        QTest::addColumn<QString>("localDate");
        QTest::addColumn<QString>("localTime");
        QTest::addColumn<QString>("storedTime");
        QTest::newRow("+60") << QTimeZone(3600) << "2016-09-25"
                             << "10:15"
                             << "2016-09-25"
                             << "11:15"
                             << "10:15";
        QTest::newRow("+120 past midnight") << QTimeZone(7200) << "2016-12-31"
                                            << "22:30"
                                            << "2017-01-01"
                                            << "00:30"
                                            << "22:30";
        QTest::newRow("offset 0") << QTimeZone(0) << "2016-09-25"
                                  << "10:15"
                                  << "2016-09-25"
                                  << "10:15"
                                  << "10:15";
        QTest::newRow("seconds dropped") << QTimeZone(3600) << "2016-09-25"
                                         << "10:15:30"
                                         << "2016-09-25"
                                         << "11:15"
                                         << "10:15";
        QTest::newRow("+330") << QTimeZone(330 * 60) << "2016-09-25"
                              << "10:15"
                              << "2016-09-25"
                              << "15:45"
                              << "10:15";
        QTest::newRow("leap day") << QTimeZone(7200) << "2016-02-28"
                                  << "23:00"
                                  << "2016-02-29"
                                  << "01:00"
                                  << "23:00";
        QTest::newRow("west, back a day") << QTimeZone(-5 * 3600) << "2016-09-25"
                                          << "02:00"
                                          << "2016-09-24"
                                          << "21:00"
                                          << "02:00";
        QTest::newRow("Berlin July visit") << QTimeZone("Europe/Berlin") << "2016-07-10"
                                           << "21:59"
                                           << "2016-07-10"
                                           << "23:59"
                                           << "21:59";
        QTest::newRow("Berlin January visit") << QTimeZone("Europe/Berlin") << "2016-01-10"
                                              << "22:59"
                                              << "2016-01-10"
                                              << "23:59"
                                              << "22:59";
        QTest::newRow("date that is no day keeps it") << QTimeZone(3600) << "2016-02-30"
                                                      << "23:30"
                                                      << "2016-02-30"
                                                      << "00:30"
                                                      << "23:30";
    }
    void correctsDeviceTimeToLocal()
    {
        QFETCH(QTimeZone, zone);
        QFETCH(QString, deviceDate);
        QFETCH(QString, deviceTime);
        QFETCH(QString, localDate);
        QFETCH(QString, localTime);
        QFETCH(QString, storedTime);
        // Set after init's +1 hour, so the row's zone applies to this entry.
        LocalTime::setUserZone(zone);
        FieldNote entry;
        entry.setUtcDate(deviceDate);
        entry.setUtcTime(deviceTime);
        entry.deriveLocalTime();
        QCOMPARE(entry.localDate(), localDate);
        QCOMPARE(entry.localTime(), localTime);
        QCOMPARE(entry.utcTime(), storedTime);
        QCOMPARE(entry.utcDate(), deviceDate);

        // Every load and every added entry corrects again: nothing may move a second time.
        entry.deriveLocalTime();
        // Three calls in all. Each must start from the unchanged stored device time, not from the
        // local result of the previous call.
        entry.deriveLocalTime();
        QCOMPARE(entry.localDate(), localDate);
        QCOMPARE(entry.localTime(), localTime);
        QCOMPARE(entry.utcDate(), deviceDate);
    }

    void correctionLeavesATimeThatIsNoTime()
    {
        // "25:70" is no time, so it is kept as stored and no local time is made.
        FieldNote entry = fromDevice(QStringLiteral("GC1,2016-09-25T25:70Z,Found it,\"\""));
        entry.deriveLocalTime();
        QCOMPARE(entry.utcTime(), QStringLiteral("25:70"));
        QVERIFY(entry.localTime().isEmpty());
    }

    // The reverse direction: setLocalTime turns the typed local time into the stored device date
    // and time. A one-digit hour is accepted and shown with two digits. In Berlin, 02:30 on
    // 2016-03-27 falls in the hour that clocks skip and becomes 03:30 (01:30 UTC). 02:30 on
    // 2016-10-30 occurs twice, and the first, summer-time one is taken (00:30 UTC).
    void localTimeDerivesDeviceTime_data()
    {
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("result"); // local date, local time, device date, device time
        QTest::newRow("+120 noon") << QTimeZone(7200) << "2016-09-25"
                                   << "12:00" << QStringList{"2016-09-25", "12:00", "2016-09-25", "10:00"};
        QTest::newRow("one-digit hour shows two")
            << QTimeZone(7200) << "2016-09-25"
            << "9:30" << QStringList{"2016-09-25", "09:30", "2016-09-25", "07:30"};
        QTest::newRow("after midnight is the device's evening before")
            << QTimeZone(7200) << "2017-01-01"
            << "00:30" << QStringList{"2017-01-01", "00:30", "2016-12-31", "22:30"};
        QTest::newRow("west evening is the device's next day")
            << QTimeZone(-5 * 3600) << "2016-09-24"
            << "21:00" << QStringList{"2016-09-24", "21:00", "2016-09-25", "02:00"};
        QTest::newRow("Berlin, skipped hour moves on")
            << QTimeZone("Europe/Berlin") << "2016-03-27"
            << "02:30" << QStringList{"2016-03-27", "03:30", "2016-03-27", "01:30"};
        QTest::newRow("Berlin, repeated hour is the first")
            << QTimeZone("Europe/Berlin") << "2016-10-30"
            << "02:30" << QStringList{"2016-10-30", "02:30", "2016-10-30", "00:30"};
    }
    void localTimeDerivesDeviceTime()
    {
        QFETCH(QTimeZone, zone);
        QFETCH(QString, date);
        QFETCH(QString, input);
        QFETCH(QStringList, result);
        LocalTime::setUserZone(zone);
        FieldNote entry;
        entry.setLocalDate(date);
        QVERIFY(entry.setLocalTime(input));
        const QStringList actual{entry.localDate(), entry.localTime(), entry.utcDate(), entry.utcTime()};
        QCOMPARE(actual, result);
        // What the file keeps comes back to the same local moment.
        entry.deriveLocalTime();
        QCOMPARE((QStringList{entry.localDate(), entry.localTime(), entry.utcDate(), entry.utcTime()}),
                 result);
    }

    // A visit whose time came from the device's log file: the user's edits of its local day
    // and time go through the device's offset, not the user's zone.
    void editsGoThroughTheDevicesOffset()
    {
        // Berlin is +2 in June, but the device offset of -4 hours decides. 03:40 UTC on 2024-06-16
        // shows as 23:40 on 2024-06-15, not 05:40.
        LocalTime::setUserZone(QTimeZone("Europe/Berlin"));
        FieldNote entry = fromDevice(QStringLiteral("GC2NY,2024-06-16T03:40Z,Found it,\"\""));
        entry.setDeviceOffset(-4 * 3600);
        entry.deriveLocalTime();
        QCOMPARE((QStringList{entry.localDate(), entry.localTime()}), (QStringList{"2024-06-15", "23:40"}));
        // 22:10 at -4 hours is 02:10 UTC on the next day.
        QVERIFY(entry.setLocalTime("22:10"));
        QCOMPARE((QStringList{entry.utcDate(), entry.utcTime()}), (QStringList{"2024-06-16", "02:10"}));
        // Moving the local date back one day moves the stored date back one day, to 2024-06-15,
        // and keeps both times.
        entry.setLocalDate("2024-06-14");
        QCOMPARE((QStringList{entry.utcDate(), entry.utcTime(), entry.localTime()}),
                 (QStringList{"2024-06-15", "02:10", "22:10"}));
        // The working-file date is the stored device date followed by the device offset.
        QCOMPARE(entry.workingFileDate(), QStringLiteral("2024-06-15-04:00"));
        LocalTime::resetUserZone();
    }

    void refusesATimeThatIsNoTime()
    {
        FieldNote entry = fromDevice(QStringLiteral("GC1,2016-09-25T10:15Z,Found it,\"\""));
        entry.deriveLocalTime();
        // Each text is refused with false and leaves every field as it was: 10:15 UTC still shows
        // as 11:15 in init's +1 hour zone.
        for (const char *bad : {"25:70", "", "9::30", "abc"}) {
            QVERIFY(!entry.setLocalTime(QLatin1String(bad)));
            QCOMPARE(entry.localTime(), QStringLiteral("11:15"));
            QCOMPARE(entry.utcTime(), QStringLiteral("10:15"));
            QCOMPARE(entry.localDate(), QStringLiteral("2016-09-25"));
        }
    }

    void changedLocalDateMovesTheDeviceDate()
    {
        LocalTime::setUserZone(QTimeZone(7200));
        FieldNote entry = fromDevice(QStringLiteral("GC1,2016-12-31T22:30Z,Found it,\"\""));
        entry.deriveLocalTime();
        QCOMPARE(entry.localDate(), QStringLiteral("2017-01-01"));
        // The local date moves four days, from 2017-01-01 to 2017-01-05. The stored date moves
        // four days too, from 2016-12-31 to 2017-01-04, and the stored time stays 22:30.
        entry.setLocalDate(QStringLiteral("2017-01-05"));
        QCOMPARE(entry.utcDate(), QStringLiteral("2017-01-04"));
        QCOMPARE(entry.utcTime(), QStringLiteral("22:30"));
        entry.deriveLocalTime();
        QCOMPARE(entry.localDate(), QStringLiteral("2017-01-05"));
        QCOMPARE(entry.localTime(), QStringLiteral("00:30"));
    }

    void dateThatIsNoDayIsTakenAsTyped()
    {
        FieldNote entry = fromDevice(QStringLiteral("GC1,2016-09-25T10:15Z,Found it,\"\""));
        entry.deriveLocalTime();
        // A text that is no date is stored as typed in both dates, cut to ten characters
        // ("irgendwann"); the stored time is left alone.
        entry.setLocalDate(QStringLiteral("irgendwann im Herbst"));
        QCOMPARE(entry.localDate(), QStringLiteral("irgendwann"));
        QCOMPARE(entry.utcDate(), QStringLiteral("irgendwann"));
        QCOMPARE(entry.utcTime(), QStringLiteral("10:15"));
    }

    void addCacheTakesLocalTime()
    {
        LocalTime::setUserZone(QTimeZone(7200));
        FieldNote entry;
        // With the zone at +2, local 00:30 on 2017-01-01 is stored as 22:30 on 2016-12-31. The
        // local time stays empty until deriveLocalTime works it out again.
        QVERIFY(entry.fillByHand(QStringLiteral("GC1ABCD"), QStringLiteral("2017-01-01"),
                               QStringLiteral("00:30"), QStringLiteral("Found it"), allOn()));
        QCOMPARE(entry.utcTime(), QStringLiteral("22:30"));
        QCOMPARE(entry.utcDate(), QStringLiteral("2016-12-31"));
        QVERIFY(entry.localTime().isEmpty());
        entry.deriveLocalTime();
        QCOMPARE(entry.localDate(), QStringLiteral("2017-01-01"));
        QCOMPARE(entry.localTime(), QStringLiteral("00:30"));
    }

    void addCacheStopsAtABadTime()
    {
        FieldNote entry;
        // A bad time makes fillByHand return false after the code and local date are set but
        // before the type and mark are.
        QVERIFY(!entry.fillByHand(QStringLiteral("GC1ABCD"), QStringLiteral("2016-09-25"),
                                QStringLiteral("25:70"), QStringLiteral("Found it"), allOn()));
        QCOMPARE(entry.cacheCode(), QStringLiteral("GC1ABCD"));
        QCOMPARE(entry.localDate(), QStringLiteral("2016-09-25"));
        QVERIFY(entry.logType().isEmpty());
        QVERIFY(!entry.isMarked());
    }

    // The day after a valid date, across the ends of months, years and leap years. Text that is no
    // date comes back unchanged, and the year after 9999 is written with five digits.
    void nextDay_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("next");
        QTest::newRow("new year") << "2016-12-31"
                                  << "2017-01-01";
        QTest::newRow("into a leap day") << "2016-02-28"
                                         << "2016-02-29";
        QTest::newRow("no leap day") << "2015-02-28"
                                     << "2015-03-01";
        QTest::newRow("month end") << "2016-09-30"
                                   << "2016-10-01";
        QTest::newRow("no date stays") << "gestern"
                                       << "gestern";
        QTest::newRow("last day of year 9999") << "9999-12-31"
                                               << "10000-01-01";
    }
    void nextDay()
    {
        QFETCH(QString, date);
        QFETCH(QString, next);
        FieldNote entry;
        QCOMPARE(entry.nextLocalDay(date), next);
    }
};

// Runs the tests with no application object.
QTEST_APPLESS_MAIN(TestCache)
#include "tst_fieldnote.moc"

/*
 * Tests the Windows-style zone description that is built from Qt's zone database. It covers the
 * ordering of display names, the field-wise comparison of transition rules and the equality of
 * whole descriptions. It also covers the bias and rules derived from a QTimeZone at a given
 * instant, the read-only ZoneTable and its rows, the choice of a table entry for a home zone, and
 * whether daylight time is in effect. Biases are minutes, and zones east of Greenwich are
 * negative: Berlin is -60 and New York is 300. The fixed Winter and Summer instants in 2024 let
 * each zone be described from both halves of the year.
 */
#include "timezones/timezonetable.h"

#include <QTest>

namespace {

// wDay holds the week of the month, with 5 meaning the last week. The rows use weekday 0 for
// Sunday and 5 for Friday, and wHour is the local hour of the change.
TransitionDate rule(quint16 month, quint16 dayOfWeek, quint16 week, quint16 hour)
{
    TransitionDate date;
    date.wMonth = month;
    date.wDayOfWeek = dayOfWeek;
    date.wDay = week;
    date.wHour = hour;
    return date;
}

// Bias -60 makes standard time UTC+1, and daylight bias -60 adds one more hour. Summer time starts
// on the last Sunday of March at 2:00 and ends on the last Sunday of October at 3:00.
ZoneDescription centralEurope()
{
    ZoneDescription zone;
    zone.Bias = -60;
    zone.StandardName = QStringLiteral("Mitteleuropäische Zeit");
    zone.StandardDate = rule(10, 0, 5, 3);
    zone.DaylightName = QStringLiteral("Mitteleuropäische Sommerzeit");
    zone.DaylightDate = rule(3, 0, 5, 2);
    zone.DaylightBias = -60;
    return zone;
}

// Both are noon UTC in mid-January and mid-July. One falls in each half of the year, so that
// northern and southern zones are each seen in standard and in daylight time.
const QDateTime Winter(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
const QDateTime Summer(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC);

} // namespace

// These declarations let both structs serve as test data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(TransitionDate)
Q_DECLARE_METATYPE(ZoneDescription)

class TestTimeZoneTable : public QObject
{
    Q_OBJECT

private slots:
    // Names are ordered by the offset in their "(UTC±hh:mm)" prefix, west first, with bare "(UTC)"
    // counting as zero; -03:30 comes before -03:00 because it lies further west. Names that do not
    // start with the parenthesis, the empty one included, are dropped. Equal offsets are ordered
    // by name ignoring case, so A, b, C.
    void displayOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("west reversed, middle, east")
            << QStringList{"(UTC-05:00) X", "(UTC+01:00) Y", "(UTC) Z", "(UTC-10:00) W"}
            << QStringList{"(UTC-10:00) W", "(UTC-05:00) X", "(UTC) Z", "(UTC+01:00) Y"};
        QTest::newRow("names without parenthesis left out")
            << QStringList{"Europe/Berlin", "(UTC+01:00) Europe/Berlin", ""}
            << QStringList{"(UTC+01:00) Europe/Berlin"};
        QTest::newRow("half hours in their place")
            << QStringList{"(UTC-03:00) B", "(UTC-03:30) A", "(UTC+05:30) C", "(UTC+05:00) D"}
            << QStringList{"(UTC-03:30) A", "(UTC-03:00) B", "(UTC+05:00) D", "(UTC+05:30) C"};
        QTest::newRow("letter case does not order")
            << QStringList{"(UTC+01:00) b", "(UTC+01:00) A", "(UTC+01:00) C"}
            << QStringList{"(UTC+01:00) A", "(UTC+01:00) b", "(UTC+01:00) C"};
        QTest::newRow("no names") << QStringList{} << QStringList{};
    }
    void displayOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        QCOMPARE(ZoneNamesForDisplay(names), expected);
    }

    // Every result is exactly -1, 0 or 1. In "day of week before day", weekday 1 against 0 decides
    // before week 1 against 5 is looked at, so the result is 1. A year of 0xFFFF compares greater,
    // so the fields are compared without sign.
    void compareTransitionDates_data()
    {
        QTest::addColumn<TransitionDate>("a");
        QTest::addColumn<TransitionDate>("b");
        QTest::addColumn<int>("expected");
        const TransitionDate march = rule(3, 0, 5, 2);
        TransitionDate later = march;
        later.wMilliseconds = 1;
        TransitionDate bigYear = march;
        bigYear.wYear = 0xFFFF;
        TransitionDate otherWeekday = march;
        otherWeekday.wDayOfWeek = 6;
        QTest::newRow("equal") << march << march << 0;
        QTest::newRow("month decides before day") << rule(3, 0, 5, 2) << rule(4, 0, 1, 2) << -1;
        QTest::newRow("day of week before day") << rule(3, 1, 1, 2) << rule(3, 0, 5, 2) << 1;
        QTest::newRow("milliseconds last") << march << later << -1;
        QTest::newRow("members without sign") << bigYear << march << 1;
        QTest::newRow("weekday differs") << march << otherWeekday << -1;
    }
    void compareTransitionDates()
    {
        QFETCH(TransitionDate, a);
        QFETCH(TransitionDate, b);
        QFETCH(int, expected);
        QCOMPARE(CompareTransitionDates(a, b), expected);
        // Swapping the arguments must negate the result, which also holds 0 for equal dates.
        QCOMPARE(CompareTransitionDates(b, a), -expected);
    }

    // Each field takes part: a trailing blank or a change of letter case in a name, or a single
    // differing bias or transition field, makes the zones differ.
    void sameTimeZone_data()
    {
        QTest::addColumn<ZoneDescription>("other");
        QTest::addColumn<bool>("same");
        ZoneDescription zone = centralEurope();
        QTest::newRow("identical") << zone << true;
        zone.DaylightName = QStringLiteral("Mitteleuropäische Sommerzeit ");
        QTest::newRow("daylight name differs") << zone << false;
        zone = centralEurope();
        zone.StandardName = zone.StandardName.toLower();
        QTest::newRow("standard name in other case") << zone << false;
        zone = centralEurope();
        zone.DaylightDate.wDayOfWeek = 1;
        QTest::newRow("transition day of week differs") << zone << false;
        zone = centralEurope();
        zone.StandardDate.wHour = 2;
        QTest::newRow("standard date differs") << zone << false;
        zone = centralEurope();
        zone.Bias = 0;
        QTest::newRow("bias differs") << zone << false;
        zone = centralEurope();
        zone.StandardBias = -1;
        QTest::newRow("standard bias differs") << zone << false;
        zone = centralEurope();
        zone.DaylightBias = -30;
        QTest::newRow("daylight bias differs") << zone << false;
    }
    void sameTimeZone()
    {
        QFETCH(ZoneDescription, other);
        QFETCH(bool, same);
        QCOMPARE(SameTimeZone(centralEurope(), other), same);
        // The comparison must give the same answer with its arguments swapped.
        QCOMPARE(SameTimeZone(other, centralEurope()), same);
    }

    // The rules as Windows states them for the same zones.
    void describesTheSystemsZones_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<int>("bias");
        QTest::addColumn<int>("daylightBias");
        QTest::addColumn<TransitionDate>("standardDate");
        QTest::addColumn<TransitionDate>("daylightDate");
        // New York's Bias 300 is UTC-5. Its summer time starts on the second Sunday of March at
        // 2:00 and ends on the first Sunday of November at 2:00.
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin") << -60 << -60 << rule(10, 0, 5, 3)
                                << rule(3, 0, 5, 2);
        QTest::newRow("New York") << QByteArray("America/New_York") << 300 << -60 << rule(11, 0, 1, 2)
                                  << rule(3, 0, 2, 2);
        QTest::newRow("Sydney") << QByteArray("Australia/Sydney") << -600 << -60 << rule(4, 0, 1, 3)
                                << rule(10, 0, 1, 2);
        // The database calls Dublin's winter "daylight saving"; it is described by its clocks.
        QTest::newRow("Dublin") << QByteArray("Europe/Dublin") << 0 << -60 << rule(10, 0, 5, 2)
                                << rule(3, 0, 5, 1);
        // A zone without daylight time has a daylight bias of 0 and zeroed transition dates.
        QTest::newRow("Tokyo, no daylight time")
            << QByteArray("Asia/Tokyo") << -540 << 0 << TransitionDate{} << TransitionDate{};
        QTest::newRow("Kolkata, half hour")
            << QByteArray("Asia/Kolkata") << -330 << 0 << TransitionDate{} << TransitionDate{};
    }
    void describesTheSystemsZones()
    {
        QFETCH(QByteArray, id);
        QFETCH(int, bias);
        QFETCH(int, daylightBias);
        QFETCH(TransitionDate, standardDate);
        QFETCH(TransitionDate, daylightDate);
        // Describing the zone from the January instant and from the July instant must give the
        // same result. The standard bias is 0 in every row, and the standard name is non-empty and
        // at most 31 characters.
        for (const QDateTime &now : {Winter, Summer}) {
            const ZoneDescription zone = DescribeZone(QTimeZone(id), now);
            QCOMPARE(zone.Bias, bias);
            QCOMPARE(zone.StandardBias, 0);
            QCOMPARE(zone.DaylightBias, daylightBias);
            QCOMPARE(CompareTransitionDates(zone.StandardDate, standardDate), 0);
            QCOMPARE(CompareTransitionDates(zone.DaylightDate, daylightDate), 0);
            QVERIFY(!zone.StandardName.isEmpty());
            QVERIFY(zone.StandardName.size() <= 31);
        }
    }

    // The week of a change: the n-th weekday of its month, or the last when no further one
    // fits into the month. Seven days before the month's end is still the fourth.
    void weekOfTheChange_data()
    {
        // The year of the instant picks which year's change is described. On 24 March 2023 a
        // further Friday, the 31st, still fits into the month, so that day is week 4. On 29 March
        // 2024, 29 + 7 = 36 passes the 31st, so it is week 5, the last.
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<int>("year");
        QTest::addColumn<TransitionDate>("daylightDate");
        QTest::newRow("Jerusalem 2023: 24 March, seven days before the end, the fourth Friday")
            << QByteArray("Asia/Jerusalem") << 2023 << rule(3, 5, 4, 2);
        QTest::newRow("Jerusalem 2024: 29 March, the last Friday")
            << QByteArray("Asia/Jerusalem") << 2024 << rule(3, 5, 5, 2);
        QTest::newRow("Berlin 2023: 26 March, the last Sunday, six days before the end")
            << QByteArray("Europe/Berlin") << 2023 << rule(3, 0, 5, 2);
        QTest::newRow("New York 2023: 12 March, the second Sunday")
            << QByteArray("America/New_York") << 2023 << rule(3, 0, 2, 2);
    }
    void weekOfTheChange()
    {
        QFETCH(QByteArray, id);
        QFETCH(int, year);
        QFETCH(TransitionDate, daylightDate);
        const ZoneDescription zone =
            DescribeZone(QTimeZone(id), QDateTime(QDate(year, 1, 15), QTime(12, 0), Qt::UTC));
        QCOMPARE(CompareTransitionDates(zone.DaylightDate, daylightDate), 0);
        // The week is also compared by itself, so that a failure shows the two week numbers.
        QCOMPARE(zone.DaylightDate.wDay, daylightDate.wDay);
    }

    // A table built from every system identifier must hold more than 300 rows, and each display
    // name is "(UTC±hh:mm) identifier".
    void readsOneZonePerIdentifier()
    {
        const ZoneTable table(Winter);
        QVERIFY(table.Count() > 300);
        QStringList names;
        for (int i = 0; i < table.Count(); ++i)
            names << table[i].DisplayName();
        QVERIFY(names.contains(QStringLiteral("(UTC+01:00) Europe/Berlin")));
        QVERIFY(names.contains(QStringLiteral("(UTC-05:00) America/New_York")));
        QVERIFY(names.contains(QStringLiteral("(UTC+05:30) Asia/Kolkata")));
        // The standard offset names the zone, in summer too.
        const ZoneTable summer(QList<QByteArray>{"Europe/Berlin"}, Summer);
        QCOMPARE(summer.Count(), 1);
        // Berlin in July still shows +01:00 because the display name uses the standard offset, not
        // the current one.
        QCOMPARE(summer[0].DisplayName(), QStringLiteral("(UTC+01:00) Europe/Berlin"));
        QCOMPARE(summer[0].EnglishName(), QStringLiteral("Europe/Berlin"));
        QCOMPARE(summer[0].Zone(), QTimeZone("Europe/Berlin"));
    }

    // An identifier the system does not know is dropped without an error, and the rest keep their
    // order.
    void unknownIdentifiersAreLeftOut()
    {
        const ZoneTable table(QList<QByteArray>{"Nowhere/Atlantis", "Asia/Tokyo"}, Winter);
        QCOMPARE(table.Count(), 1);
        QCOMPARE(table[0].DisplayName(), QStringLiteral("(UTC+09:00) Asia/Tokyo"));
    }

    // Rows owned by a table are read-only. Add and Delete fail with a fixed message, and a setter
    // stores its value but leaves Modified false.
    void writesAreRefused()
    {
        ZoneTable table(QList<QByteArray>{"Asia/Tokyo"}, Winter);
        QString error;
        QVERIFY(!table.Add(table[0], &error));
        QCOMPARE(error, QStringLiteral("TVxRegistryTimeZones: WriteAccess not set."));
        QVERIFY(!table.Delete(table[0], &error));
        QCOMPARE(error, QStringLiteral("TVxRegistryTimeZones: WriteAccess not set."));
        QVERIFY(!table[0].WriteAccess());

        // A zone of the table keeps a new value, but its write fails, so it is not modified.
        table[0].SetDisplayName(QStringLiteral("(UTC+09:00) Tokio"));
        QCOMPARE(table[0].DisplayName(), QStringLiteral("(UTC+09:00) Tokio"));
        QVERIFY(!table[0].Modified());

        // A row built on its own has write access, so its setter marks it modified.
        ZoneRow alone(QStringLiteral("X"), QStringLiteral("(UTC) X"), {});
        QVERIFY(alone.WriteAccess());
        alone.SetEnglishName(QStringLiteral("Y"));
        QVERIFY(alone.Modified());
        QCOMPARE(alone.EnglishName(), QStringLiteral("Y"));
    }

    // The result is the index of the table row that matches the home zone's description, together
    // with the current offset in minutes east of UTC, daylight included; Berlin in July gives 120.
    // Paris, Berlin and Zurich describe alike. A row with the home identifier itself wins, and
    // Paris at 0 beats its twins. Without such a row, the last matching twin is taken, so Vienna
    // gets Berlin at 1. No match gives -1 and 0.
    void workOutSiteOffset_data()
    {
        QTest::addColumn<QList<QByteArray>>("ids");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("zoneIndex");
        QTest::addColumn<int>("offset");
        const QList<QByteArray> europe = {"Europe/Paris", "Europe/Berlin", "Europe/Zurich", "Asia/Tokyo"};
        QTest::newRow("Berlin in winter") << europe << QByteArray("Europe/Berlin") << Winter << 1 << 60;
        QTest::newRow("Berlin in summer") << europe << QByteArray("Europe/Berlin") << Summer << 1 << 120;
        QTest::newRow("own identifier beats a later twin")
            << europe << QByteArray("Europe/Paris") << Winter << 0 << 60;
        QTest::newRow("without own identifier the last twin")
            << QList<QByteArray>{"Europe/Paris", "Europe/Berlin", "Asia/Tokyo"} << QByteArray("Europe/Vienna")
            << Winter << 1 << 60;
        QTest::newRow("New York in summer")
            << QList<QByteArray>{"America/New_York"} << QByteArray("America/New_York") << Summer << 0 << -240;
        QTest::newRow("half hour") << QList<QByteArray>{"Asia/Tokyo", "Asia/Kolkata"}
                                   << QByteArray("Asia/Kolkata") << Summer << 1 << 330;
        QTest::newRow("no zone matches")
            << QList<QByteArray>{"Asia/Tokyo"} << QByteArray("Europe/Berlin") << Summer << -1 << 0;
    }
    void workOutSiteOffset()
    {
        QFETCH(QList<QByteArray>, ids);
        QFETCH(QByteArray, home);
        QFETCH(QDateTime, now);
        QFETCH(int, zoneIndex);
        QFETCH(int, offset);
        const ZoneTable table(ids, now);
        const QTimeZone zone(home);
        // The home zone's description and daylight state are taken at the same instant as the
        // table, so that all three agree on the season.
        const SiteOffsetResult result =
            WorkOutSiteOffset(table, DescribeZone(zone, now), home, DaylightTimeNow(zone, now));
        QCOMPARE(result.zoneIndex, zoneIndex);
        QCOMPARE(result.offsetMinutes, offset);
    }

    // Sydney is in daylight time in January because summer there falls in the southern months. An
    // unknown identifier gives an invalid zone, which reports false.
    void daylightTimeNow_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("daylight");
        QTest::newRow("Berlin, July") << QByteArray("Europe/Berlin") << Summer << true;
        QTest::newRow("Berlin, January") << QByteArray("Europe/Berlin") << Winter << false;
        QTest::newRow("Sydney, January") << QByteArray("Australia/Sydney") << Winter << true;
        QTest::newRow("Tokyo, never") << QByteArray("Asia/Tokyo") << Summer << false;
        QTest::newRow("no zone") << QByteArray("Nowhere/Atlantis") << Summer << false;
    }
    void daylightTimeNow()
    {
        QFETCH(QByteArray, id);
        QFETCH(QDateTime, now);
        QFETCH(bool, daylight);
        QCOMPARE(DaylightTimeNow(QTimeZone(id), now), daylight);
    }
};

QTEST_GUILESS_MAIN(TestTimeZoneTable)
#include "tst_timezonetable.moc"

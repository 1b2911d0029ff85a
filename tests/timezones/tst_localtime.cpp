/*
 * Tests LocalTime's reading of times of day and ISO dates, its conversion of moments between UTC
 * and a given zone, and the user-zone setting. Fixed-offset zones check the plain arithmetic,
 * including rollover into another day or year. The Berlin and New York rows check daylight saving,
 * including the hour the clock skips and the hour it repeats. The helpers build a Moment from
 * "yyyy-MM-dd" and "hh:mm" strings and render it back through LocalTime's own formatters, so every
 * comparison also depends on those formatters.
 */
#include "timezones/localtime.h"

#include <QTest>

using LocalTime::Moment;

namespace {

// QTimeZone takes its offset in seconds: 330 minutes becomes 19800 seconds, which is UTC+05:30.
QTimeZone fixed(int minutes)
{
    return QTimeZone(minutes * 60);
}

// The date must be ISO yyyy-MM-dd and the time hh:mm; a malformed string gives an invalid QDate or
// QTime here rather than a failure.
Moment moment(const char *date, const char *time)
{
    return {QDate::fromString(QLatin1String(date), Qt::ISODate),
            QTime::fromString(QLatin1String(time), u"hh:mm")};
}

// The expected strings in the data take the form "yyyy-MM-dd hh:mm", which dateText and timeText
// must produce between them.
QString text(const Moment &m)
{
    return LocalTime::dateText(m.date) + QLatin1Char(' ') + LocalTime::timeText(m.time);
}

} // namespace

class TestLocalTime : public QObject
{
    Q_OBJECT

private slots:
    // Accepted forms are one or two hour digits, two minute digits, optional seconds and
    // surrounding blanks. The rows reject 24:00, out-of-range fields, a missing minute, three hour
    // digits, trailing text, fractions, a sign and non-ASCII digits.
    void readsTimesOfDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("time"); // empty: no time of day
        QTest::newRow("hh:nn") << "10:15"
                               << "10:15:00";
        QTest::newRow("one-digit hour") << "9:30"
                                        << "09:30:00";
        QTest::newRow("with seconds") << "10:15:30"
                                      << "10:15:30";
        QTest::newRow("blanks around") << " 7:05 "
                                       << "07:05:00";
        QTest::newRow("last minute of the day") << "23:59"
                                                << "23:59:00";
        QTest::newRow("24:00") << "24:00"
                               << "";
        QTest::newRow("25:70") << "25:70"
                               << "";
        QTest::newRow("minute 60") << "12:60"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("hour only") << "7"
                                   << "";
        QTest::newRow("double colon") << "9::30"
                                      << "";
        QTest::newRow("three-digit hour") << "010:15"
                                          << "";
        QTest::newRow("trailing text") << "10:15Z"
                                       << "";
        QTest::newRow("fraction") << "10:15:30.5"
                                  << "";
        QTest::newRow("negative") << "-1:00"
                                  << "";
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0661\u0660:\u0661\u0665") << "";
    }
    void readsTimesOfDay()
    {
        QFETCH(QString, text);
        QFETCH(QString, time);
        const auto read = LocalTime::readTimeOfDay(text);
        // A result must exist exactly when the row gives an expected time. It is compared only
        // when it exists, so "9:30" has to come back as "09:30:00".
        QCOMPARE(read.has_value(), !time.isEmpty());
        if (read)
            QCOMPARE(read->toString(u"hh:mm:ss"), time);
    }

    // Only zero-padded yyyy-MM-dd text naming a real day is accepted; 2015-02-29 fails because
    // 2015 is not a leap year.
    void readsOnlyCalendarDays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ordinary") << "2016-09-25" << true;
        QTest::newRow("leap day") << "2016-02-29" << true;
        QTest::newRow("no leap day") << "2015-02-29" << false;
        QTest::newRow("month 13") << "2016-13-01" << false;
        QTest::newRow("short month") << "2016-9-25" << false;
        QTest::newRow("other separators") << "2016.09.25" << false;
        QTest::newRow("empty") << "" << false;
    }
    void readsOnlyCalendarDays()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(LocalTime::readDate(text).has_value(), valid);
    }

    // With a fixed offset the local time is UTC plus the offset. For example, +330 turns 10:15
    // into 15:45, and -300 turns 2016-03-01 02:00 into the leap day 21:00. The Berlin spring row
    // is the instant the clock jumps: 01:00 UTC is already 03:00 local.
    void convertsUtcToLocal_data()
    {
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QString>("utc");
        QTest::addColumn<QString>("local");
        QTest::newRow("+60") << fixed(60) << "2016-09-25 10:15"
                             << "2016-09-25 11:15";
        QTest::newRow("+120 past midnight into a new year") << fixed(120) << "2016-12-31 22:30"
                                                            << "2017-01-01 00:30";
        QTest::newRow("+330") << fixed(330) << "2016-09-25 10:15"
                              << "2016-09-25 15:45";
        QTest::newRow("west of Greenwich back a day") << fixed(-300) << "2016-03-01 02:00"
                                                      << "2016-02-29 21:00";
        QTest::newRow("Berlin in summer") << QTimeZone("Europe/Berlin") << "2016-07-10 10:00"
                                          << "2016-07-10 12:00";
        QTest::newRow("Berlin in winter") << QTimeZone("Europe/Berlin") << "2016-01-10 10:00"
                                          << "2016-01-10 11:00";
        QTest::newRow("Berlin on the hour summer time starts")
            << QTimeZone("Europe/Berlin") << "2016-03-27 01:00"
            << "2016-03-27 03:00";
        QTest::newRow("New York in summer") << QTimeZone("America/New_York") << "2016-07-10 02:00"
                                            << "2016-07-09 22:00";
    }
    void convertsUtcToLocal()
    {
        QFETCH(QTimeZone, zone);
        QFETCH(QString, utc);
        QFETCH(QString, local);
        // A zone identifier missing from the system's database gives an invalid zone; the test
        // stops here instead of comparing a meaningless conversion.
        QVERIFY(zone.isValid());
        // Each utc string holds exactly one blank, so the split gives the date part and the time
        // part.
        const QStringList u = utc.split(QLatin1Char(' '));
        const Moment m{QDate::fromString(u[0], Qt::ISODate), QTime::fromString(u[1], u"hh:mm")};
        QCOMPARE(text(LocalTime::utcToLocal(m, zone)), local);
    }

    // For Berlin, a skipped 02:30 on 2016-03-27 is read with the winter offset +1, giving 01:30
    // UTC. A repeated 02:30 on 2016-10-30 takes the summer offset +2, giving 00:30 UTC. At 03:30
    // the clock is back on winter time, giving 02:30 UTC.
    void convertsLocalToUtc_data()
    {
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("utc");
        QTest::newRow("+120") << fixed(120) << "2016-09-25 12:00"
                              << "2016-09-25 10:00";
        QTest::newRow("+60 after midnight") << fixed(60) << "2017-01-01 00:30"
                                            << "2016-12-31 23:30";
        QTest::newRow("-300 late evening") << fixed(-300) << "2016-02-29 21:00"
                                           << "2016-03-01 02:00";
        QTest::newRow("Berlin, a time the clock skips, reads with winter time")
            << QTimeZone("Europe/Berlin") << "2016-03-27 02:30"
            << "2016-03-27 01:30";
        QTest::newRow("Berlin, a time that occurs twice, is the summer one")
            << QTimeZone("Europe/Berlin") << "2016-10-30 02:30"
            << "2016-10-30 00:30";
        QTest::newRow("Berlin, an hour after the repeat") << QTimeZone("Europe/Berlin") << "2016-10-30 03:30"
                                                          << "2016-10-30 02:30";
        QTest::newRow("Berlin, the day before summer time")
            << QTimeZone("Europe/Berlin") << "2016-03-26 10:00"
            << "2016-03-26 09:00";
    }
    void convertsLocalToUtc()
    {
        QFETCH(QTimeZone, zone);
        QFETCH(QString, local);
        QFETCH(QString, utc);
        const QStringList l = local.split(QLatin1Char(' '));
        const Moment m{QDate::fromString(l[0], Qt::ISODate), QTime::fromString(l[1], u"hh:mm")};
        QCOMPARE(text(LocalTime::localToUtc(m, zone)), utc);
    }

    // A skipped wall time does not survive a round trip: 02:30 local becomes 01:30 UTC, which
    // shows as 03:30 summer time.
    void skippedTimeShowsAsTheTimeItReallyWas()
    {
        const QTimeZone berlin("Europe/Berlin");
        const Moment utc = LocalTime::localToUtc(moment("2016-03-27", "02:30"), berlin);
        QCOMPARE(text(LocalTime::utcToLocal(utc, berlin)), QStringLiteral("2016-03-27 03:30"));
    }

    // The user zone is process-wide state, so the test resets it for the test functions that
    // follow.
    void userZoneCanBeChosen()
    {
        LocalTime::setUserZone(fixed(330));
        // A fixed zone has the same offset at any instant, so comparing at the current time is
        // stable: 330 * 60 = 19800 seconds.
        QCOMPARE(LocalTime::userZone().offsetFromUtc(QDateTime::currentDateTimeUtc()), 330 * 60);
        LocalTime::resetUserZone();
        QCOMPARE(LocalTime::userZone(), QTimeZone::systemTimeZone());
    }

    // The message is German and quotes the rejected text as given.
    void namesAnInvalidTime()
    {
        QCOMPARE(LocalTime::invalidTimeMessage(QStringLiteral("25:70")),
                 QStringLiteral("'25:70' ist keine gültige Uhrzeit"));
    }
};

QTEST_APPLESS_MAIN(TestLocalTime)
#include "tst_localtime.moc"

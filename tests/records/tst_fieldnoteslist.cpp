/*
 * Tests FieldNotesList, a Qt item model over FieldNote entries. It checks that sorting by the
 * stored device date and then time gives the same permutation as two literal exchange passes. It
 * checks that the fill after replacing entries corrects local times and sets ticks and counters,
 * and that ticking, changing a type, removing and clearing keep the loggable count, the counted
 * finds and the end number (running number plus counted finds) in step. It also checks what cells
 * show for the display, tooltip, check-state and type-index roles, the exported column, and that
 * the model's signals stay consistent. Every test starts with the user zone at two hours east of
 * UTC.
 */
#include "records/fieldnoteslist.h"
#include "testfiles.h"
#include "timezones/localtime.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// Entries written as "code type mark", for example "A Found it 1"; all on one day, in order.
std::vector<FieldNote> entries(const QStringList &descriptions)
{
    std::vector<FieldNote> list;
    int minute = 0;
    for (const QString &line : descriptions) {
        const qsizetype firstBlank = line.indexOf(QLatin1Char(' '));
        const QString code = line.left(firstBlank);
        // The type is everything between the first blank and the last two characters, so "C WebCam
        // Photo taken 1" gives code C, type "WebCam Photo taken" and a mark.
        const QString type = line.mid(firstBlank + 1).chopped(2);
        const bool marked = line.endsWith(QLatin1Char('1'));
        // Minutes count up from 10:00 on one date, so every entry has its own moment and the sort
        // keeps the given order.
        list.push_back(DeviceEntry(code, "2016-09-25",
                                   QStringLiteral("10:%1").arg(minute++, 2, 10, QLatin1Char('0')), type,
                                   marked));
    }
    return list;
}

QStringList codes(const FieldNotesList &list)
{
    QStringList result;
    for (int i = 0; i < list.Count(); ++i)
        result << list.Entry(i).cacheCode();
    return result;
}

QString ticks(const FieldNotesList &list)
{
    // 'x' for a ticked box and '.' for an unticked one, one character per row in list order.
    QString result;
    for (int i = 0; i < list.Count(); ++i)
        result += list.IsTicked(i) ? QLatin1Char('x') : QLatin1Char('.');
    return result;
}

QString marks(const FieldNotesList &list)
{
    // '1' for a marked entry and '0' otherwise; comparing this with the ticks shows whether box
    // and mark agree.
    QString result;
    for (int i = 0; i < list.Count(); ++i)
        result += list.Entry(i).isMarked() ? QLatin1Char('1') : QLatin1Char('0');
    return result;
}

// The two exchange passes, literally, on the texts.
void referenceSort(std::vector<FieldNote> &e)
{
    // The first pass orders by the date text alone. The second swaps only entries whose dates are
    // equal and whose time texts are out of order. Both passes compare strings, not parsed dates.
    const size_t n = e.size();
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (e[i].utcDate() > e[j].utcDate())
                std::swap(e[i], e[j]);
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (e[i].utcDate() == e[j].utcDate() && e[i].utcTime() > e[j].utcTime())
                std::swap(e[i], e[j]);
}

} // namespace

class TestFieldNotesList : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts at +2 hours, the zone the expected local values below are worked out in.
    void init() { LocalTime::setUserZone(QTimeZone(7200)); }
    void cleanupTestCase() { LocalTime::resetUserZone(); }

    void emptyListDoesNothing()
    {
        FieldNotesList list;
        // With no entries, the end number is just the running number.
        list.SetRunningNumber(100);
        list.SortCorrectAndFill();
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.LoggableCount(), 0);
        QCOMPARE(list.CountedFinds(), 0);
        QCOMPARE(list.EndNumber(), 100);
    }

    void sortsByDeviceDateThenTime()
    {
        FieldNotesList list;
        // ReplaceEntries sorts. The texts compare as strings, so "13:00:30" comes after "12:00",
        // and D at 07:59 comes before C at 08:00 on the 26th.
        list.ReplaceEntries({DeviceEntry("C", "2016-09-26", "08:00", "Found it", true),
                             DeviceEntry("A", "2016-09-25", "12:00", "Found it", true),
                             DeviceEntry("B", "2016-09-25", "13:00:30", "Found it", true),
                             DeviceEntry("D", "2016-09-26", "07:59", "Found it", true)});
        QCOMPARE(codes(list), (QStringList{"A", "B", "D", "C"}));
    }

    void equalMomentsEndAsTheExchangePassesLeaveThem()
    {
        // X and Y share a date and time, Z is a day earlier: the passes give Z, Y, X.
        FieldNotesList list;
        // In the first pass, X against Y is equal, so there is no swap. X against Z swaps, leaving
        // Z, Y, X, and nothing moves after that. A stable sort would have given Z, X, Y.
        list.ReplaceEntries({DeviceEntry("X", "2016-09-26", "10:00", "Found it", true),
                             DeviceEntry("Y", "2016-09-26", "10:00", "Found it", true),
                             DeviceEntry("Z", "2016-09-25", "10:00", "Found it", true)});
        QCOMPARE(codes(list), (QStringList{"Z", "Y", "X"}));
    }

    void sortMatchesTheLiteralPasses_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("times");
        QTest::newRow("many ties") << 300 << 4 << 3;
        QTest::newRow("few ties") << 400 << 40 << 50;
        QTest::newRow("all equal") << 50 << 1 << 1;
        QTest::newRow("longer than a scan block") << 1000 << 3 << 2;
    }
    void sortMatchesTheLiteralPasses()
    {
        QFETCH(int, count);
        QFETCH(int, days);
        QFETCH(int, times);
        QRandomGenerator random(4711 + count);
        std::vector<FieldNote> input;
        for (int k = 0; k < count; ++k) {
            // Texts that are no dates or times sort by their characters as well.
            const QString date = random.bounded(20) == 0
                                     ? QStringLiteral("2016-9-%1").arg(random.bounded(days))
                                     : QStringLiteral("2016-09-%1").arg(10 + random.bounded(days));
            // Times such as "149:00" are not clock times, but they still sort by their characters.
            const QString time = QStringLiteral("1%1:00").arg(random.bounded(times));
            input.push_back(DeviceEntry(QStringLiteral("GC%1").arg(k), date, time, "Found it", true));
        }
        // The reference order is worked out on a copy before the entries are moved into the list.
        std::vector<FieldNote> expected = input;
        referenceSort(expected);

        FieldNotesList list;
        // Append and then Sort, so the sort is tested apart from the fill that ReplaceEntries
        // does.
        for (FieldNote &e : input)
            list.Append(std::move(e));
        list.Sort();
        QStringList expectedCodes;
        for (const FieldNote &e : expected)
            expectedCodes << e.cacheCode();
        QCOMPARE(codes(list), expectedCodes);
    }

    void afterMidnightEntriesKeepTheirOrderWhenSortedAgain()
    {
        // At UTC+2 the first visit is already the next local day.
        FieldNotesList list;
        // LATE (22:30 UTC on 2016-12-31) shows as 00:30 on 2017-01-01 at +2, ahead of EARLY (00:10
        // UTC, 02:10 local). Sorting uses the stored device values, so a second sort and
        // correction keep LATE first and do not shift its local date again.
        list.ReplaceEntries({DeviceEntry("LATE", "2016-12-31", "22:30", "Found it", true),
                             DeviceEntry("EARLY", "2017-01-01", "00:10", "Found it", true)});
        QCOMPARE(codes(list), (QStringList{"LATE", "EARLY"}));
        QCOMPARE(list.Entry(0).localDate(), QStringLiteral("2017-01-01"));
        QCOMPARE(list.Entry(0).localTime(), QStringLiteral("00:30"));
        list.Sort();
        list.CorrectAllTimes();
        QCOMPARE(codes(list), (QStringList{"LATE", "EARLY"}));
        QCOMPARE(list.Entry(0).localDate(), QStringLiteral("2017-01-01"));
    }

    void fillTicksAndCounts_data()
    {
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<int>("switchedOff"); // -1: all on
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<int>("loggable");
        QTest::addColumn<int>("counted");
        // In these rows, the loggable count takes entries of the types Found it, Attended and
        // WebCam Photo taken, ticked or not, in any letter case. The counted finds are one below
        // the number of ticked entries of those types: three give 2, one gives 0, and none gives
        // 0. Notes, Didn't find it, maintenance types, Will Attend and unknown types count toward
        // neither number.
        QTest::newRow("three marked finds")
            << QStringList{"A Found it 1", "B Attended 1", "C WebCam Photo taken 1"} << -1 << "xxx"
            << "111" << 3 << 2;
        QTest::newRow("unmarked find is not counted")
            << QStringList{"A Found it 0", "B Found it 1"} << -1 << ".x"
            << "01" << 2 << 0;
        QTest::newRow("no marked find") << QStringList{"A Found it 0", "B Write Note 1"} << -1 << ".x"
                                        << "01" << 1 << 0;
        // The box is the mark: the fill changes no mark, whatever the type and its switch.
        QTest::newRow("unticked attended and webcam stay unticked")
            << QStringList{"A Attended 0", "B WebCam Photo taken 0"} << -1 << ".."
            << "00" << 2 << 0;
        QTest::newRow("unticked maintenance stays unticked")
            << QStringList{"A Needs Maintenance 0", "B Needs Archived 0", "C Will Attend 1"} << -1 << "..x"
            << "001" << 0 << 0;
        QTest::newRow("didn't find it: box and mark agree")
            << QStringList{"A Didn't find it 1", "B Didn't find it 0"} << -1 << "x."
            << "10" << 0 << 0;
        QTest::newRow("found it switched off: the box still shows the mark")
            << QStringList{"A Found it 1", "B Found it 1"} << int(LogType::FoundIt) << "xx"
            << "11" << 2 << 1;
        QTest::newRow("attended switched off: mark stays")
            << QStringList{"A Attended 1"} << int(LogType::Attended) << "x"
            << "1" << 1 << 0;
        QTest::newRow("unknown type: nothing counted, mark shown")
            << QStringList{"A Owner Maintenance 1", "B Found it 1"} << -1 << "xx"
            << "11" << 1 << 0;
        QTest::newRow("type names in other case still count")
            << QStringList{"A found it 1", "B ATTENDED 1"} << -1 << "xx"
            << "11" << 2 << 1;
    }
    void fillTicksAndCounts()
    {
        QFETCH(QStringList, descriptions);
        QFETCH(int, switchedOff);
        QFETCH(QString, ticks);
        QFETCH(QString, marks);
        QFETCH(int, loggable);
        QFETCH(int, counted);
        FieldNotesList list;
        TypeFilter filter;
        if (switchedOff >= 0)
            filter.setOn(switchedOff, false);
        list.SetTypeFilter(filter);
        // The end number is checked as 100 plus the counted finds.
        list.SetRunningNumber(100);
        list.ReplaceEntries(entries(descriptions));
        QCOMPARE(::ticks(list), ticks);
        QCOMPARE(::marks(list), marks);
        QCOMPARE(list.LoggableCount(), loggable);
        QCOMPARE(list.CountedFinds(), counted);
        QCOMPARE(list.EndNumber(), 100 + counted);
    }

    void rowShowsTheEntry()
    {
        FieldNotesList list;
        // One entry at 22:30 UTC on 2016-12-31, which the +2 zone shows as 00:30 on 2017-01-01.
        // The type is kept in lower case, yet its type index is FoundIt.
        list.ReplaceEntries({DeviceEntry("GC1", "2016-12-31", "22:30", "found it", true)});
        // Entry gives the entry for editing, and EntryChanged then tells the model that the row
        // changed.
        list.Entry(0).setNotes("Zeile 1\r\nZeile 2");
        list.EntryChanged(0);
        auto cell = [&list](int column, int role = Qt::DisplayRole) {
            return list.index(0, column).data(role);
        };
        QCOMPARE(cell(FieldNotesList::ColCode).toString(), QStringLiteral("GC1"));
        QCOMPARE(cell(FieldNotesList::ColDate).toString(), QStringLiteral("2017-01-01"));
        QCOMPARE(cell(FieldNotesList::ColTime).toString(), QStringLiteral("00:30"));
        QCOMPARE(cell(FieldNotesList::ColType).toString(), QStringLiteral("found it"));
        // The display joins the notes' lines with a blank, while the tooltip keeps the CR LF.
        QCOMPARE(cell(FieldNotesList::ColNotes).toString(), QStringLiteral("Zeile 1 Zeile 2"));
        QCOMPARE(cell(FieldNotesList::ColNotes, Qt::ToolTipRole).toString(),
                 QStringLiteral("Zeile 1\r\nZeile 2"));
        QCOMPARE(cell(FieldNotesList::ColCode, FieldNotesList::TypeIndexRole).toInt(),
                 int(LogType::FoundIt));
        QCOMPARE(cell(FieldNotesList::ColCode, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(list.headerData(FieldNotesList::ColNotes, Qt::Horizontal).toString(),
                 QStringLiteral("Individuelle Notes"));
    }

    void showsWhenTheLogWasExported()
    {
        LocalTime::setUserZone(QTimeZone("Europe/Berlin"));
        FieldNotesList list;
        list.ReplaceEntries({DeviceEntry("GC1", "2016-09-25", "10:15", "Found it", true),
                             DeviceEntry("oc2", "2016-09-25", "11:40", "Found it", true),
                             DeviceEntry("GC3", "2016-09-25", "12:30", "Found it", true)});
        // 22:30 UTC on 2016-09-25 is 00:30 on the 26th in Berlin summer time; two days later is
        // the 28th.
        const QDateTime evening(QDate(2016, 9, 25), QTime(22, 30), Qt::UTC);
        ExportedVisits exported;
        // Keys are built from the code and the stored device moment. The second key uses "OC2"
        // while the entry's code is "oc2", and that row still shows its date, so letter case in
        // the code does not split the key.
        exported[VisitKeyOf(u"GC1", u"2016-09-25T10:15Z")].geocaching = evening;
        exported[VisitKeyOf(u"OC2", u"2016-09-25T11:40Z")].opencaching = evening.addDays(2);
        // SetExported must report its change in exactly one dataChanged signal.
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        list.SetExported(exported);
        QCOMPARE(changed.size(), 1);
        auto cell = [&list](int row, int role = Qt::DisplayRole) {
            return list.index(row, FieldNotesList::ColExported).data(role).toString();
        };
        QCOMPARE(list.headerData(FieldNotesList::ColExported, Qt::Horizontal).toString(),
                 QStringLiteral("Exportiert"));
        // The day in the user's zone: 22:30 UTC is past midnight in Berlin.
        QCOMPARE(cell(0), QStringLiteral("2016-09-26"));
        QCOMPARE(cell(0, Qt::ToolTipRole), QStringLiteral("Exportiert für geocaching.com am 26.09.2016 um 00:30"));
        QCOMPARE(cell(1), QStringLiteral("2016-09-28"));
        // GC3 has no record, so both roles are empty.
        QCOMPARE(cell(2), QString());
        QCOMPARE(cell(2, Qt::ToolTipRole), QString());
        // An entry whose time the user changed is another visit.
        QVERIFY(list.Entry(0).setLocalTime("12:16"));
        QCOMPARE(cell(0), QString());
        LocalTime::resetUserZone();
    }

    void tickingMarksAndCounts()
    {
        FieldNotesList list;
        list.SetRunningNumber(100);
        // Two ticked finds give one counted find, so the end number starts at 101.
        list.ReplaceEntries(entries({"A Found it 1", "B Found it 1", "C Write Note 0"}));
        QCOMPARE(list.EndNumber(), 101);
        QSignalSpy checked(&list, &FieldNotesList::rowChecked);
        QSignalSpy modified(&list, &FieldNotesList::modifiedChanged);

        // Unticking through the check-state role clears the mark and lowers the end number by one.
        // It also emits rowChecked once with the row and marks the list modified.
        QVERIFY(list.setData(list.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!list.Entry(0).isMarked());
        QCOMPARE(list.EndNumber(), 100);
        QCOMPARE(checked.count(), 1);
        QCOMPARE(checked.takeFirst().at(0).toInt(), 0);
        QVERIFY(list.IsModified());

        list.setData(list.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(list.EndNumber(), 99); // may fall below the running number

        // Ticking a note marks it but counts no find. Loggable stays 2 because the unticked finds
        // A and B still count.
        list.setData(list.index(2, 0), Qt::Checked, Qt::CheckStateRole);
        QVERIFY(list.Entry(2).isMarked());
        QCOMPARE(list.EndNumber(), 99); // no find
        QCOMPARE(list.LoggableCount(), 2);
    }

    void tickingTheOnlyEntryKeepsTheEndNumber()
    {
        FieldNotesList list;
        list.SetRunningNumber(100);
        // A list with one ticked find counts no find, so ticking or unticking it leaves the end
        // number alone.
        list.ReplaceEntries(entries({"A Found it 1"}));
        list.setData(list.index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
        QVERIFY(!list.Entry(0).isMarked());
        QCOMPARE(list.EndNumber(), 100);
        list.setData(list.index(0, 0), Qt::Checked, Qt::CheckStateRole);
        QVERIFY(list.Entry(0).isMarked());
        QCOMPARE(list.EndNumber(), 100);
    }

    void typeChangeKeepsCountersInStep_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("loggable");
        QTest::addColumn<int>("counted");
        // Two further ticked finds: loggable 2 + the entry's own, counted 1 + the entry's own.
        const QStringList two = {"A Found it 1", "B Found it 1"};
        QTest::newRow("find to note") << two << "Found it"
                                      << "Write Note" << 2 << 1;
        QTest::newRow("note to find") << two << "Write Note"
                                      << "Attended" << 3 << 2;
        QTest::newRow("find to find") << two << "Found it"
                                      << "WebCam Photo taken" << 3 << 2;
        QTest::newRow("note to note") << two << "Write Note"
                                      << "Didn't find it" << 2 << 1;
        QTest::newRow("unknown type to note counts nothing") << two << "Owner Maintenance"
                                                             << "Write Note" << 2 << 1;
        // A list of one entry counts no find, as the fill does.
        QTest::newRow("note to find, the only entry") << QStringList() << "Write Note"
                                                      << "Found it" << 1 << 0;
    }
    void typeChangeKeepsCountersInStep()
    {
        QFETCH(QStringList, others);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, loggable);
        QFETCH(int, counted);
        FieldNotesList list;
        // The changed entry goes last; its minute is the highest, so the sort leaves it at this
        // row.
        const int row = int(others.size());
        list.ReplaceEntries(entries(others + QStringList{QStringLiteral("C %1 1").arg(from)}));
        // The entry's box is ticked either way.
        if (!list.IsTicked(row))
            list.ItemChecked(row, true);
        // Cleared so that the final check shows ChangeType itself sets the modified flag.
        list.SetModified(false);
        list.ChangeType(row, to);
        QCOMPARE(list.Entry(row).logType(), to);
        QCOMPARE(list.LoggableCount(), loggable);
        QCOMPARE(list.CountedFinds(), counted);
        // The type index role follows the new type.
        QCOMPARE(list.index(row, 0).data(FieldNotesList::TypeIndexRole).toInt(), LogTypeIndex(to));
        QVERIFY(list.IsModified());
    }

    void removingKeepsOrderAndCounters()
    {
        FieldNotesList list;
        list.SetRunningNumber(100);
        list.ReplaceEntries(entries({"A Found it 1", "B Found it 1", "C Found it 0", "D Found it 1"}));
        QCOMPARE(list.LoggableCount(), 4);
        QCOMPARE(list.CountedFinds(), 2);

        // Removing the ticked find B lowers loggable from 4 to 3 and counted from 2 to 1. Removing
        // the unticked C next lowers only loggable.
        list.RemoveEntry(1); // ticked find
        QCOMPARE(codes(list), (QStringList{"A", "C", "D"}));
        QCOMPARE(ticks(list), QStringLiteral("x.x"));
        QCOMPARE(list.LoggableCount(), 3);
        QCOMPARE(list.CountedFinds(), 1);
        QVERIFY(list.IsModified());

        list.RemoveEntry(1); // unticked find
        QCOMPARE(codes(list), (QStringList{"A", "D"}));
        QCOMPARE(list.LoggableCount(), 2);
        QCOMPARE(list.CountedFinds(), 1);
    }

    void modelStaysConsistent()
    {
        FieldNotesList list;
        // The tester checks every signal and row count the list emits during the steps below, and
        // fails the test at the first inconsistency.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.ReplaceEntries(entries({"A Found it 1", "B Write Note 0", "C Attended 1"}));
        FieldNote added = DeviceEntry("E", "2016-09-24", "09:00", "Found it", true);
        // E is dated a day before the others, so SortCorrectAndFill moves it to the front.
        list.Append(added);
        list.SortCorrectAndFill();
        list.setData(list.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        list.ChangeType(2, "Write Note");
        list.RemoveEntry(0);
        list.Clear();
        QCOMPARE(list.rowCount(), 0);
    }
};

// Runs the tests with no application object.
QTEST_APPLESS_MAIN(TestFieldNotesList)
#include "tst_fieldnoteslist.moc"

/*
 * Drives the new-field-note dialog through simulated keys and clicks, and checks what it formats,
 * refuses and adds to a FieldNotesList. It also checks the free functions that complete typed
 * times and dates. Each interactive test builds a dialog and a list, scripts any message-box
 * answers with UserDialogs::Script, and hands a lambda to use(). That lambda runs inside the
 * dialog's own event loop once AddTo has started it. It saves what it sees into captured locals,
 * and the assertions run after AddTo returns. The user zone is set to Berlin first, so UTC
 * conversions have a fixed offset.
 */
#include "records/fieldnoteslist.h"
#include "shell/inputrules.h"
#include "shell/newfieldnotedialog.h"
#include "timezones/localtime.h"
#include "ui/userdialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Finds a line edit by object name and stops the whole run with qFatal if it is absent. A renamed
// widget therefore fails loudly rather than returning null, which matters because callers chain
// ->text() and typeInto straight onto the result.
QLineEdit *field(QDialog &dialog, const char *name)
{
    auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(name));
    if (!edit)
        qFatal("no field %s", name);
    return edit;
}

void click(QDialog &dialog, const char *name)
{
    // QAbstractButton matches both the QPushButton and QToolButton children, so callers need not
    // know which kind a named button is.
    auto *button = dialog.findChild<QAbstractButton *>(QLatin1String(name));
    if (!button)
        qFatal("no button %s", name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types over what the field holds, as a user who clicked into it.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    // Typing nothing sends Delete so the selected old text is still cleared; keyClicks with an
    // empty string would type nothing and leave it in place.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Shows the dialog as "GC+" does and lets user work in it while it runs.
NewFieldNoteDialog::Result use(NewFieldNoteDialog &dialog, FieldNotesList &list, const std::function<void()> &user)
{
    // AddTo blocks in the dialog's loop, so the user's steps must be queued before it starts; the
    // zero-delay timer then fires inside that loop. With the dialog as context object, the lambda
    // is not run if the dialog is gone first.
    QTimer::singleShot(0, &dialog, [&dialog, user] {
        if (!QTest::qWaitForWindowExposed(&dialog))
            qFatal("the dialog did not show");
        user();
        // A dialog still open after the steps is rejected so AddTo returns and the test cannot
        // hang. Steps that closed it themselves, such as Enter accepting or a button, are left
        // alone.
        if (dialog.isVisible())
            dialog.reject();
    });
    // The returned Result tells the tests whether an entry was added or the dialog was cancelled;
    // the list receives any entry.
    return dialog.AddTo(list, TypeFilter{});
}

} // namespace

class TestNewFieldNoteDialog : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the user zone so the UTC time of an added entry is a known offset; addsAnEntry derives
    // its expected device time from it.
    void initTestCase() { LocalTime::setUserZone(QTimeZone("Europe/Berlin")); }

    // Each row gives the typed text, then CompleteTime's result, then CompleteNewNoteTime's
    // result. They differ only in padding: "930" becomes "9:30" for the first and "09:30" for the
    // second. Text with a colon, or a lone hour such as "7", passes both unchanged.
    void completesTimes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("three digits") << "930"
                                      << "9:30"
                                      << "09:30";
        QTest::newRow("four digits") << "1230"
                                     << "12:30"
                                     << "12:30";
        QTest::newRow("with its colon") << "9:30"
                                        << "9:30"
                                        << "9:30";
        QTest::newRow("complete") << "12:30"
                                  << "12:30"
                                  << "12:30";
        QTest::newRow("an hour alone") << "7"
                                       << "7"
                                       << "7";
    }
    void completesTimes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, panel);
        QFETCH(QString, dialog);
        QCOMPARE(CompleteTime(typed), panel);
        QCOMPARE(CompleteNewNoteTime(typed), dialog);
    }

    // The length decides the reading. Six characters are year, month, day in two digits each
    // ("120131" gives 2012-01-31), eight are the same with a four-digit year, and ten are taken as
    // already formatted. Dotted eight-character text, month 13 and nine characters are refused. 29
    // February is refused in 2023 but kept in 2024, so validity goes by the real calendar.
    void completesDatesByLength_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("date"); // empty: refused
        QTest::newRow("six characters") << "120131"
                                        << "2012-01-31";
        QTest::newRow("eight characters") << "20120131"
                                          << "2012-01-31";
        QTest::newRow("ten characters") << "2012-01-31"
                                        << "2012-01-31";
        QTest::newRow("eight with dots is no date") << "12.01.31"
                                                    << "";
        QTest::newRow("no day of the calendar") << "2024-13-45"
                                                << "";
        QTest::newRow("29 February of a common year") << "230229"
                                                      << "";
        QTest::newRow("29 February of a leap year") << "240229"
                                                    << "2024-02-29";
        QTest::newRow("nine characters") << "2012-1-31"
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void completesDatesByLength()
    {
        QFETCH(QString, typed);
        QFETCH(QString, date);
        // value_or(QString()) maps a refusal, an empty optional, to the empty string the rows use
        // for it.
        QCOMPARE(CompleteNewNoteDate(typed).value_or(QString()), date);
    }

    // Each field formats when focus leaves it. The code is upper-cased, and the nine-character
    // date is refused with the German message while keeping its text and focus. The six-digit
    // retry becomes 2012-01-31 and "930" becomes "09:30". One Ok answer is scripted for the single
    // refusal. Tab never confirms, so use() rejects the dialog at the end and the list stays
    // empty.
    void fieldsFormatWhenLeft()
    {
        NewFieldNoteDialog dialog;
        FieldNotesList list;
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        QString dateAfterRefusal;
        bool dateKeptFocus = false;
        use(dialog, list, [&] {
            typeInto(field(dialog, "cacheCodeEdit"), "gc4711");
            QTest::keyClick(field(dialog, "cacheCodeEdit"), Qt::Key_Tab);
            typeInto(field(dialog, "dateEdit"), "2012-1-31");
            QTest::keyClick(field(dialog, "dateEdit"), Qt::Key_Tab);
            // Read right after Tab, so it shows whether the refusal rewrote what was typed.
            dateAfterRefusal = field(dialog, "dateEdit")->text();
            // QTRY_VERIFY polls because focus may come back only after the message is handled. On
            // failure the macro returns from the lambda, so dateKeptFocus stays false and the
            // later QVERIFY reports it.
            QTRY_VERIFY(field(dialog, "dateEdit")->hasFocus());
            dateKeptFocus = true;
            typeInto(field(dialog, "dateEdit"), "120131");
            QTest::keyClick(field(dialog, "dateEdit"), Qt::Key_Tab);
            typeInto(field(dialog, "timeEdit"), "930");
            QTest::keyClick(field(dialog, "timeEdit"), Qt::Key_Tab);
        });
        QCOMPARE(field(dialog, "cacheCodeEdit")->text(), QStringLiteral("GC4711"));
        QCOMPARE(script.questions.value(0).text, QStringLiteral("Kein Datum / Falsches Datumsformat !!!"));
        QCOMPARE(dateAfterRefusal, QStringLiteral("2012-1-31"));
        QVERIFY(dateKeptFocus);
        QCOMPARE(field(dialog, "dateEdit")->text(), QStringLiteral("2012-01-31"));
        QCOMPARE(field(dialog, "timeEdit")->text(), QStringLiteral("09:30"));
        QCOMPARE(list.Count(), 0);
    }

    // Enter confirms: the field being typed in is formatted first, then the entry is added.
    // Whatever is missing or wrong is told, and the dialog stays with everything typed.
    void addsAnEntry_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("last"); // the field typed last, where Enter is pressed
        QTest::addColumn<QString>("message");
        // The passing rows need "930" completed to 09:30, and show that index -1 (no type) still
        // adds. Each failing row names the field where Enter is pressed, so the test can also
        // check where focus lands after the message.
        QTest::newRow("found it") << "gc4711"
                                  << "2016-09-25"
                                  << "930" << 0 << "timeEdit"
                                  << "";
        QTest::newRow("no type chosen") << "GC4711"
                                        << "2016-09-25"
                                        << "12:30" << -1 << "timeEdit"
                                        << "";
        QTest::newRow("no code") << ""
                                 << "2016-09-25"
                                 << "12:30" << 0 << "cacheCodeEdit"
                                 << "Cachedaten unvollständig !!!";
        // "2570" completes to "25:70", the form the message quotes as the rejected time.
        QTest::newRow("no time of day") << "GC4711"
                                        << "2016-09-25"
                                        << "2570" << 0 << "timeEdit"
                                        << "'25:70' ist keine gültige Uhrzeit";
        QTest::newRow("no day of the calendar") << "GC4711"
                                                << "2024-13-45"
                                                << "11:00" << 0 << "dateEdit"
                                                << "Kein Datum / Falsches Datumsformat !!!";
        QTest::newRow("no date typed") << "GC4711"
                                       << ""
                                       << "11:00" << 0 << "dateEdit"
                                       << "Kein Datum / Falsches Datumsformat !!!";
    }
    void addsAnEntry()
    {
        QFETCH(QString, code);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(int, type);
        QFETCH(QString, last);
        QFETCH(QString, message);
        NewFieldNoteDialog dialog;
        FieldNotesList list;
        UserDialogs::Script script;
        if (!message.isEmpty())
            script.Answer(QMessageBox::Ok);
        bool stayed = false;
        QString focusAfter;
        const NewFieldNoteDialog::Result outcome = use(dialog, list, [&] {
            // Index 0 gives "Found it" in the checks below; -1 leaves no log type chosen.
            dialog.findChild<QComboBox *>(QStringLiteral("logTypeBox"))->setCurrentIndex(type);
            const QList<QPair<const char *, QString>> typing = {
                {"cacheCodeEdit", code}, {"dateEdit", date}, {"timeEdit", time}};
            // The field named by last is typed after the others so that focus sits in it when
            // Enter is pressed. By then the other fields have already been left and formatted.
            for (const auto &[name, text] : typing) {
                if (last != QLatin1String(name))
                    typeInto(field(dialog, name), text);
            }
            for (const auto &[name, text] : typing) {
                if (last == QLatin1String(name))
                    typeInto(field(dialog, name), text);
            }
            // Return goes to the field that has focus; stayed and focusAfter are read right after
            // it, once any refusal has been reported.
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
            stayed = dialog.isVisible();
            if (QWidget *focus = dialog.focusWidget())
                focusAfter = focus->objectName();
        });
        // A row without a message must add: Added, no question asked, one entry. Any message means
        // the dialog stayed open and use() rejected it, giving Cancelled.
        const bool added = message.isEmpty();
        QCOMPARE(int(outcome), int(added ? NewFieldNoteDialog::Added : NewFieldNoteDialog::Cancelled));
        QCOMPARE(script.questions.value(0).text, message);
        QCOMPARE(script.questions.size(), added ? 0 : 1);
        QCOMPARE(list.Count(), added ? 1 : 0);
        if (!added) {
            QVERIFY(stayed);
            QCOMPARE(focusAfter, last == "cacheCodeEdit" ? QStringLiteral("cacheCodeEdit") : last);
            // Everything typed is still there.
            QCOMPARE(field(dialog, "cacheCodeEdit")->text(), code.toUpper());
            QCOMPARE(field(dialog, "dateEdit")->text(), date);
            return;
        }
        list.SortCorrectAndFill(); // what the window does next
        const FieldNote &entry = list.Entry(0);
        QCOMPARE(entry.cacheCode(), QStringLiteral("GC4711"));
        QCOMPARE(entry.localDate(), QStringLiteral("2016-09-25"));
        // The stored time is the completed form, so a typed "930" is compared as "09:30".
        QCOMPARE(entry.localTime(), CompleteNewNoteTime(time));
        QCOMPARE(entry.logType(), type < 0 ? QString() : QStringLiteral("Found it"));
        // The device time is UTC: two hours before the summer time of Berlin.
        QCOMPARE(entry.utcTime(),
                 QTime::fromString(CompleteNewNoteTime(time), "hh:mm").addSecs(-7200).toString("hh:mm"));
    }

    // Like the other dialogs, in the middle of the desktop.
    void opensInTheMiddleOfTheDesktop()
    {
        // Not over its main window, which stands in a corner here.
        QWidget main;
        // A 300 by 200 parent at the origin has its centre at 150,100, so centring over it can be
        // told apart from centring on the desktop.
        main.setGeometry(0, 0, 300, 200);
        main.show();
        NewFieldNoteDialog dialog(&main);
        FieldNotesList list;
        QPoint middle;
        // The closure only reads the geometry while the dialog is shown; use() then rejects it.
        use(dialog, list, [&] { middle = dialog.geometry().center(); });
        const QPoint desktop = dialog.screen()->availableGeometry().center();
        // A tolerance of four pixels, summed over x and y, allows for rounding when centring; on
        // failure the measured centre is printed.
        QVERIFY2((middle - desktop).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(middle.x()).arg(middle.y())));
    }

    // Cancel hides the dialog without clearing it, so shown again it still holds "GC1".
    // plainButton then resets it, which clears the code and the log type and sets the title
    // checked below. The same dialog object goes through use() twice, so AddTo must work on a
    // dialog that was already shown.
    void keepsItsValuesUntilReset()
    {
        NewFieldNoteDialog dialog;
        FieldNotesList list;
        QCOMPARE(use(dialog, list,
                     [&] {
                         typeInto(field(dialog, "cacheCodeEdit"), "GC1");
                         click(dialog, "cancelButton");
                     }),
                 NewFieldNoteDialog::Cancelled);
        QCOMPARE(list.Count(), 0);
        QString shownAgain;
        use(dialog, list, [&] {
            shownAgain = field(dialog, "cacheCodeEdit")->text();
            click(dialog, "plainButton");
        });
        QCOMPARE(shownAgain, QStringLiteral("GC1"));
        QCOMPARE(field(dialog, "cacheCodeEdit")->text(), QString());
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("logTypeBox"))->currentIndex(), -1);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Neuer Cache hinzufügen"));
    }
};

QTEST_MAIN(TestNewFieldNoteDialog)
#include "tst_newfieldnotedialog.moc"

// An evening that ends on today's site: signed in on its form, the marked logs go up as
// drafts with one key, a second time nothing goes up twice, and a visit added later goes up
// alone. Against the stand-in of the site on 127.0.0.1, with the real browser.

#include "records/uploadrecord.h"
#include "shell/newfieldnotedialog.h"
#include "shell/statuspanels.h"
#include "shell/windowfixture.h"
#include "site/sitewindow.h"
#include "testfiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>

namespace {


// What the user is told after Ctrl+U, pressed in widget (the list when none): the one
// message box.
QString pressCtrlU(SiteWindow &w, QWidget *widget = nullptr)
{
    UserDialogs::Script script;
    script.Answer(QMessageBox::Ok);
    QApplication::setActiveWindow(w.window.get());
    if (!widget)
        widget = w.window->ListView();
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_U, Qt::ControlModifier);
    if (!waitUntil([&] { return script.questions.size() == 1; }, Patience))
        return QStringLiteral("(no message)");
    return script.questions[0].text;
}

QStringList uploadFiles(const SiteWindow &w)
{
    return QDir(w.exportFolder.path()).entryList({QStringLiteral("GCUpload_*")}, QDir::Files, QDir::Name);
}

} // namespace

class TestDraftsEvening : public QObject
{
    Q_OBJECT

private slots:
    void anEveningGoesUpOnceAsDrafts()
    {
        ForgetExports();
        SiteWindow w(QString(), [](SiteWindow &w) { w.site.todaysSite = true; });
        {
            UserDialogs::Script script;
            script.ChooseFile(Visits);
            w.window->importVisitsFile();
        }
        // The fixture's five visits; the types mark all but the DNF.
        const QStringList evening = {"GC1A2B3 2 2016-09-25T10:15:00", "GC2WEBC 11 2016-09-25T22:30:00",
                                     "GC3MM41 45 2016-09-25T12:30:00", "GC5XK2P 2 2016-09-25T14:02:00"};
        QCOMPARE(w.window->List()->MarkedCount(), 4);

        WAIT_VERIFY(w.act("signInAction")->isEnabled(), Patience);
        w.act("signInAction")->trigger();
        WAIT_COMPARE(w.label()->text(), SignedInText, Patience);
        QAction *command = w.act("uploadDraftsAction");
        QVERIFY(command->isEnabled());

        QString told = pressCtrlU(w);
        const QString firstFile = w.exportFolder.filePath(QStringLiteral("GCUpload_2016_09_25.txt"));
        QCOMPARE(told, QStringLiteral("4 Entwürfe auf geocaching.com angelegt.\rDie Upload-Datei liegt unter \"%1\".")
                           .arg(firstFile));
        QCOMPARE(w.site.DraftLogs(), evening);
        QCOMPARE(uploadFiles(w), QStringList{"GCUpload_2016_09_25.txt"});
        QCOMPARE(w.site.uploads, QList<QByteArray>{ContentOf(firstFile)});

        // Again, the key pressed in the code field (where X11's line edits take Ctrl+U for
        // clearing the line): nothing new, nothing written, nothing sent, the field as it was.
        auto *codeField = w.get<QLineEdit>("cacheCodeEdit");
        const QString code = codeField->text();
        told = pressCtrlU(w, codeField);
        QCOMPARE(codeField->text(), code);
        QVERIFY2(told.startsWith(QStringLiteral("Kein neuer Entwurf: alle 4 markierten Logs sind schon auf der "
                                                "Website. Es wurde nichts geschrieben und nichts gesendet.\r")),
                 qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("GC1A2B3: schon als Entwurf auf der Website")));
        QCOMPARE(w.site.DraftLogs(), evening);
        QCOMPARE(w.site.uploads.size(), 1);

        // A visit added by hand goes up alone.
        auto *dialog = w.window->findChild<NewFieldNoteDialog *>();
        QTimer::singleShot(0, dialog, [dialog] {
            QTRY_VERIFY(dialog->isVisible());
            for (const auto &[name, text] : {std::pair("cacheCodeEdit", "GC9NEW"), std::pair("dateEdit", "2016-09-25"),
                                             std::pair("timeEdit", "2310")}) {
                auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(name));
                edit->setFocus(Qt::MouseFocusReason);
                edit->selectAll();
                QTest::keyClicks(edit, QLatin1String(text));
            }
            dialog->findChild<QComboBox *>(QStringLiteral("logTypeBox"))->setCurrentIndex(int(LogType::FoundIt));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
        QTest::mouseClick(w.get<QPushButton>("addButton"), Qt::LeftButton);
        QCOMPARE(w.window->List()->Count(), 6);
        told = pressCtrlU(w);
        QVERIFY2(told.startsWith(QStringLiteral("1 Entwurf auf geocaching.com angelegt. 4 Logs ausgelassen: schon "
                                                "auf der Website.\rDie Upload-Datei liegt unter \"%1\".")
                                     .arg(w.exportFolder.filePath(QStringLiteral("GCUpload_2016_09_25_2.txt")))),
                 qPrintable(told));
        QCOMPARE(w.site.DraftLogs().size(), 5);
        QCOMPARE(w.site.drafts.last().code, QStringLiteral("GC9NEW"));
        QCOMPARE(w.site.drafts.last().loggedUtc, w.window->List()->Entry(w.window->List()->Count() - 1).utcDate() +
                                                     u'T' +
                                                     w.window->List()->Entry(w.window->List()->Count() - 1).utcTime() +
                                                     QStringLiteral(":00"));

        // The user posted two drafts as logs on the site, so they are drafts no more; one of
        // them is ticked again by hand, and only that one goes up once more.
        w.site.drafts.removeIf([](const StandInSite::Draft &d) {
            return d.code == QLatin1String("GC5XK2P") || d.code == QLatin1String("GC1A2B3");
        });
        const FieldNotesList &list = *w.window->List();
        int again = -1;
        for (int row = 0; row < list.Count(); ++row) {
            if (list.Entry(row).cacheCode() == QLatin1String("GC5XK2P"))
                again = row;
        }
        clickBox(w.window->ListView(), again);
        QVERIFY(!list.IsTicked(again));
        clickBox(w.window->ListView(), again);
        QVERIFY(list.IsTicked(again));
        told = pressCtrlU(w);
        QVERIFY2(told.startsWith(QStringLiteral("1 Entwurf auf geocaching.com angelegt. 4 Logs ausgelassen")),
                 qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("GC1A2B3: schon hochgeladen am ")));
        QCOMPARE(w.site.drafts.last().code, QStringLiteral("GC5XK2P"));
        QCOMPARE(w.site.uploads.size(), 3);

        // The list shows what went up.
        for (int row = 0; row < list.Count(); ++row)
            QCOMPARE(list.index(row, FieldNotesList::ColExported).data().toString(),
                     list.IsTicked(row) ? QStringLiteral("hochgeladen ") + TodayOfExports() : QString());
        UserDialogs::Script script;
        script.Answer(QMessageBox::No);
        w.window->close();
    }
};

QTEST_MAIN(TestDraftsEvening)
#include "tst_draftsevening.moc"

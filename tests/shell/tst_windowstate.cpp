// What the main window shows of itself and keeps across runs: the title, the room of the
// lower area, its place on the screen, the settings written on the way, the end of a session.

#include "records/fieldnoteslist.h"
#include "records/recoverycopy.h"
#include "settings/settingsstore.h"
#include "shell/fieldnotesview.h"
#include "shell/settingswriter.h"
#include "shell/startup.h"
#include "support/devicevisits.h"
#include "support/terminationsignals.h"
#include "testfiles.h"
#include "timezones/localtime.h"
#include "ui/scaling.h"
#include "ui/userdialogs.h"
#include "windowfixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <csignal>
#include <memory>

namespace {

// The title as the window manager shows it, with the change mark put in or left out.
QString shownTitle(Window &w)
{
    return w.window->windowHandle()->title();
}

QVariant stored(const char *name)
{
    QSettings settings(testSettings.iniFile, QSettings::IniFormat);
    return settings.value(QLatin1String("1.0/") + QLatin1String(name));
}

QSplitter *splitter(Window &w, const char *name)
{
    return child<QSplitter>(*w, name);
}

// Drags a splitter's handle by offset, as the user does with the mouse.
void dragHandle(QSplitter *splitter, int offset)
{
    QWidget *handle = splitter->handle(1);
    const QPoint from = handle->rect().center();
    const QPoint to =
        splitter->orientation() == Qt::Vertical ? from + QPoint(0, offset) : from + QPoint(offset, 0);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(handle, (from + to) / 2);
    QTest::mouseMove(handle, to);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
}

int heightOf(Window &w, const char *name)
{
    return child<QWidget>(*w, name)->height();
}

} // namespace

class TestWindowState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LocalTime::setUserZone(QTimeZone("Europe/Berlin")); }

    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        testSettings = {m_folder->filePath("settings/Wendrix.ini")};
        QDir(QFileInfo(RecoveryCopyPath()).absolutePath()).removeRecursively();
    }

    // The title names the file and carries the change mark exactly while the list has
    // unsaved changes; an imported list says it is an import.
    void titleNamesTheFileAndFollowsTheChanges()
    {
        Window w;
        const auto follows = [&w] { return w.window->isWindowModified() == w.list().IsModified(); };
        QCOMPARE(shownTitle(w), QStringLiteral("Wendrix"));

        import(w);
        QCOMPARE(w.window->windowTitle(), QStringLiteral("geocache_visits.txt (Import)[*] – Wendrix"));
        QCOMPARE(shownTitle(w), QStringLiteral("geocache_visits.txt (Import) – Wendrix"));
        QCOMPARE(w.window->windowFilePath(), Visits);
        QVERIFY(follows());

        clickBox(w.window->ListView(), 1);
        QVERIFY(w.list().IsModified());
        QVERIFY(follows());
        QCOMPARE(shownTitle(w), QStringLiteral("geocache_visits.txt (Import)* – Wendrix"));

        const QString working = m_folder->filePath("GCTemp_2016_09_25.txt");
        {
            UserDialogs::Script script;
            script.ChooseFile(working);
            QVERIFY(w.window->saveAs());
        }
        QCOMPARE(shownTitle(w), QStringLiteral("GCTemp_2016_09_25.txt – Wendrix"));
        QVERIFY(follows());

        auto *notes = child<QPlainTextEdit>(*w, "notesEditor");
        QApplication::setActiveWindow(w.window.get());
        notes->setFocus();
        QTest::keyClicks(notes, "TFTC");
        QCOMPARE(shownTitle(w), QStringLiteral("GCTemp_2016_09_25.txt* – Wendrix"));
        QVERIFY(follows());
        QVERIFY(w.window->save());
        QCOMPARE(shownTitle(w), QStringLiteral("GCTemp_2016_09_25.txt – Wendrix"));

        QVERIFY(w.window->closeList());
        QCOMPARE(shownTitle(w), QStringLiteral("Wendrix"));
        QVERIFY(follows());
    }

    // At the first start the lower area has its designed height and the list the rest; the
    // notes editor has the larger share of the editors. A larger window grows the list.
    void firstStartHasTheDesignedRoom()
    {
        Window w;
        QCOMPARE(heightOf(w, "lowerPanel"), Scaled(383));
        const int header = heightOf(w, "headerEditor");
        QVERIFY2(heightOf(w, "notesEditor") > header * 3 / 2, "the notes editor has the larger share");
        QCOMPARE(heightOf(w, "footerEditor"), header);

        const int list = w.window->ListView()->height();
        w.window->resize(w.window->width() + 200, w.window->height() + 300);
        QTRY_COMPARE(w.window->ListView()->height(), list + 300);
        QCOMPARE(heightOf(w, "lowerPanel"), Scaled(383));
    }

    // What the user gave the text editors by dragging is theirs at the next start.
    void draggedRoomComesBack()
    {
        int lowerArea = 0;
        int panel = 0;
        {
            Window w;
            const int notes = heightOf(w, "notesEditor");
            const int panelBefore = splitter(w, "lowerSplitter")->sizes().value(0);
            dragHandle(splitter(w, "mainSplitter"), -150);
            dragHandle(splitter(w, "lowerSplitter"), 60);
            lowerArea = heightOf(w, "lowerPanel");
            panel = splitter(w, "lowerSplitter")->sizes().value(0);
            QVERIFY2(lowerArea >= Scaled(383) + 140, qPrintable(QString::number(lowerArea)));
            QVERIFY2(panel >= panelBefore + 50, qPrintable(QString::number(panel)));
            QVERIFY2(heightOf(w, "notesEditor") >= notes + 70, "the notes editor takes the larger share");
            QVERIFY(w.window->close());
        }
        QCOMPARE(stored("H_pnlMain").toInt(), lowerArea);
        QCOMPARE(stored("W_EditorPanel").toInt(), panel);
        Window again;
        QCOMPARE(heightOf(again, "lowerPanel"), lowerArea);
        QCOMPARE(splitter(again, "lowerSplitter")->sizes().value(0), panel);
    }

    // Five starts in a row leave the window where it was.
    void windowStaysWhereItWas()
    {
        {
            QSettings settings(testSettings.iniFile, QSettings::IniFormat);
            settings.setValue("1.0/Left", 300);
            settings.setValue("1.0/Top", 100);
            settings.setValue("1.0/Width", 1000);
            settings.setValue("1.0/Height", 700);
        }
        for (int start = 1; start <= 5; ++start) {
            Window w;
            QCOMPARE(w.window->pos(), QPoint(300, 100));
            QCOMPARE(w.window->size(), QSize(1000, 700));
            QVERIFY(w.window->close());
            QCOMPARE(stored("Left").toInt(), 300);
            QCOMPARE(stored("Top").toInt(), 100);
            QCOMPARE(stored("Width").toInt(), 1000);
            QCOMPARE(stored("Height").toInt(), 700);
        }
    }

    // A crash after the user changed something keeps it: the settings are written when the
    // dialog that changed them closes, and once the window's shape has settled.
    void settingsAreWrittenOnTheWay()
    {
        Window w;
        QTimer::singleShot(0, [] {
            auto *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto *opacity = child<QLineEdit>(*dialog, "opacityActiveEdit");
            auto *pages = child<QTreeWidget>(*dialog, "TreeView1");
            for (int page = 0; !opacity->isVisible() && page < pages->topLevelItemCount(); ++page)
                pages->setCurrentItem(pages->topLevelItem(page));
            QApplication::setActiveWindow(dialog);
            opacity->setFocus();
            opacity->selectAll();
            QTest::keyClicks(opacity, "200");
            QTest::mouseClick(child<QPushButton>(*dialog, "infoOkButton"), Qt::LeftButton);
        });
        action(*w, "settingsAction")->trigger();
        QTRY_COMPARE(stored("W_SmilieAlphaBlend_Active").toInt(), 200);

        auto *blocks = child<QDialog>(*w, "textBlocksDialog");
        blocks->show();
        QVERIFY(QTest::qWaitForWindowExposed(blocks));
        auto *header = child<QPlainTextEdit>(*blocks, "headerEditor");
        header->setFocus();
        header->selectAll();
        QTest::keyClicks(header, "Hallo zusammen");
        QTest::mouseClick(child<QPushButton>(*blocks, "okButton"), Qt::LeftButton);
        QTRY_COMPARE(stored("TextBausteinKopf").toString(), QStringLiteral("Hallo zusammen"));

        w.window->move(140, 120);
        w.window->ListView()->horizontalHeader()->resizeSection(0, 95);
        QTest::qWait(SettingsWriter::SettleMs / 2);
        QCOMPARE(stored("Left").toInt(), 206); // not yet: it may still be moving
        QTRY_COMPARE_WITH_TIMEOUT(stored("Left").toInt(), 140, 5000);
        QCOMPARE(stored("Top").toInt(), 120);
        QCOMPARE(stored("LW_GCNummer").toInt(), 95);
    }

    // A store that refuses (its folder is a file here) is told the first time the window
    // writes on the way, not again at every move and every dialog closed.
    void aStoreThatRefusesIsToldOnce()
    {
        WriteTestFile(m_folder->filePath("settings"), "kein Ordner");
        Window w;
        UserDialogs::Script script;
        for (int i = 0; i < 4; ++i)
            script.Answer(QMessageBox::Ok);
        auto *blocks = child<QDialog>(*w, "textBlocksDialog");
        for (int round = 0; round < 2; ++round) {
            w.window->move(140 + round * 10, 120);
            QTest::qWait(SettingsWriter::SettleMs + 300);
            blocks->show();
            QVERIFY(QTest::qWaitForWindowExposed(blocks));
            QTest::mouseClick(child<QPushButton>(*blocks, "okButton"), Qt::LeftButton);
            QTest::qWait(100);
        }
        QCOMPARE(script.questions.size(), 1);
        QCOMPARE(script.questions[0].kind, UserDialogs::Kind::Error);
        QVERIFY2(script.questions[0].text.startsWith("Fehler beim Setzen der Daten für '"),
                 qPrintable(script.questions[0].text));
    }

    // A logout ends the run without the save question nobody would answer: unsaved work
    // waits in the recovery copy, the settings are written.
    void sessionEndKeepsTheWork_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("unsaved work") << true;
        QTest::newRow("nothing unsaved") << false;
    }
    void sessionEndKeepsTheWork()
    {
        QFETCH(bool, unsaved);
        Window w;
        import(w);
        if (unsaved)
            clickBox(w.window->ListView(), 1);
        w.window->ListView()->horizontalHeader()->resizeSection(0, 97);
        UserDialogs::Script none; // asks nothing
        w.window->EndSession();
        QVERIFY(!w.window->isVisible());
        QCOMPARE(QFileInfo::exists(RecoveryCopyPath()), unsaved);
        QCOMPARE(stored("LW_GCNummer").toInt(), 97);
        if (unsaved) {
            const RecoveryCopy copy = ParseRecoveryCopy(ContentOf(RecoveryCopyPath()));
            QVERIFY(!copy.damaged);
            QCOMPARE(copy.content.entries.size(), size_t(w.list().Count()));
            QCOMPARE(copy.content.entries[1].isMarked(), w.list().Entry(1).isMarked());
        }
    }

    // The signal of a logout reaches the window, and nothing asks the window to close first.
    void aLogoutSignalEndsTheSession()
    {
        Window w;
        import(w);
        clickBox(w.window->ListView(), 1);
        TerminationSignals endings;
        bool loopEnded = false;
        EndRunOnSessionEnd(
            endings, [&w] { return w.window.get(); }, [&loopEnded] { loopEnded = true; });
        UserDialogs::Script none; // asks nothing
        QCOMPARE(std::raise(SIGTERM), 0);
        QTRY_VERIFY(loopEnded);
        QVERIFY(!w.window->isVisible());
        QVERIFY(QFileInfo::exists(RecoveryCopyPath()));
    }

    // The empty list says how the evening begins, with the device when one is plugged in; the
    // hint is drawn only while the list is empty.
    void emptyListSaysHowTheEveningBegins()
    {
        QDir(m_folder->path()).mkpath("GARMIN/Garmin");
        WriteTestFile(m_folder->filePath("GARMIN/Garmin/geocache_visits.txt"),
                      "GC1,2016-09-25T08:15Z,Found it,\"\"\r\n");
        Window w;
        auto *view = static_cast<FieldNotesView *>(w.window->ListView());
        QCOMPARE(view->EmptyHint().size(), 2);
        SetDeviceMountRootsSource([this] { return QStringList{m_folder->filePath("GARMIN")}; });
        emit w.window->firstFrameDrawn();
        SetDeviceMountRootsSource([] { return QStringList(); });
        QCOMPARE(view->EmptyHint().size(), 3);
        QVERIFY(view->EmptyHint()[0].contains(QStringLiteral("Import GC_visits ... (Alt+D, I)")));
        QCOMPARE(view->EmptyHint()[1], QStringLiteral("Gerät gefunden: ") +
                                           QDir::toNativeSeparators(m_folder->filePath("GARMIN/Garmin")));
        QVERIFY(view->EmptyHint()[2].contains(QStringLiteral("Öffnen... (Strg+O)")));

        const auto inkInTheMiddle = [view] {
            const QImage shot = view->viewport()->grab().toImage();
            int ink = 0;
            for (int y = shot.height() / 3; y < shot.height() * 2 / 3; ++y)
                for (int x = 0; x < shot.width(); ++x)
                    ink += qGray(shot.pixel(x, y)) < 200;
            return ink;
        };
        QVERIFY(inkInTheMiddle() > 50);
        import(w);
        QVERIFY(w.list().Count() > 0);
        // A few rows at the top of a tall list: nothing drawn in its middle.
        w.window->resize(w.window->width(), 1400);
        QTRY_VERIFY(w.window->ListView()->viewport()->height() >
                    3 * w.list().Count() * w.window->ListView()->rowHeight(0));
        QCOMPARE(inkInTheMiddle(), 0);
        QVERIFY(w.window->closeList());
        QVERIFY(inkInTheMiddle() > 50);
    }

    // The buttons say in German what they do to the list.
    void buttonsSayWhatTheyDo_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tip");
        QTest::newRow("Kopf schreiben")
            << "writeHeaderButton"
            << "Den gewählten Kopf-Textbaustein in alle Einträge der Liste schreiben";
        QTest::newRow("Fuß schreiben")
            << "writeFooterButton"
            << "Den gewählten Fuß-Textbaustein in alle Einträge der Liste schreiben";
        QTest::newRow("Update | Close")
            << "updateCloseButton"
            << "Die laufende Nummer um die gezählten Funde weiterzählen und die Liste schließen";
        QTest::newRow("GC+") << "addButton"
                             << "Einen Cache von Hand zur Liste hinzufügen";
        QTest::newRow("GC-") << "removeButton"
                             << "Den gewählten Eintrag aus der Liste entfernen";
        QTest::newRow("editors") << "editorsButton"
                                 << "Kopf, Notes und Fuß des gewählten Eintrags bearbeiten";
        QTest::newRow("HTML") << "previewButton"
                              << "Die Vorschau des Logs des gewählten Eintrags zeigen";
        QTest::newRow("site") << "siteButton"
                              << "geocaching.com zeigen und dort einloggen";
        QTest::newRow("upload")
            << "uploadPageButton"
            << "Die Seite zum Hochladen der exportierten Fieldnotes öffnen (nach dem Einloggen)";
    }
    void buttonsSayWhatTheyDo()
    {
        QFETCH(QString, button);
        QFETCH(QString, tip);
        Window w;
        QCOMPARE(child<QAbstractButton>(*w, qPrintable(button))->toolTip(), tip);
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

QTEST_MAIN(TestWindowState)
#include "tst_windowstate.moc"

/*
 * Tests the information dialog from the outside. Each test builds one over a settings store and
 * passes the build folder as the application folder. It then injects system facts or a system
 * monitor path, and reads labels, tabs and the history box back by object name. Messages to the
 * user go through UserDialogs::Script, which records each question asked and answers from what the
 * test queued. Answers must therefore be queued before the call that asks. ShowShellError is
 * checked on its own, one row of its data table at a time.
 */
#include "settings/settingsstore.h"
#include "shell/infodialog.h"
#include "ui/userdialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {

// Fixed system facts for SetSystemFacts, so the system label has a known text. The name and the
// kernel version are shown together as "name (kernel)".
OsVersionInfo debian()
{
    OsVersionInfo info;
    info.name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    info.kernelVersion = QStringLiteral("6.1.0-18-amd64");
    return info;
}

// Finds the dialog's label by its object name and returns its text.
QString labelText(QWidget &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(QLatin1String(name))->text();
}

} // namespace

class TestInfoDialog : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. m_folder is a member made once for the whole test object, so every
    // test's settings store works on the same ini file in it; only the store is new.
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_settings = std::make_unique<SettingsStore>(QStringLiteral("/nirgends"),
                                                     SettingsLocation{m_folder.filePath("Wendrix.ini")});
    }

    // The memory source captures total by reference, so changing it between hide and show proves
    // that each show asks again. 8 << 30 bytes divided by 1024 is 8,388,608 KB, shown with dots as
    // thousands separators; 16 << 30 gives 16,777,216 KB. Swap free is 1536 bytes, which is 1.5
    // KB, and it shows as "2 KB", so the figure is rounded rather than cut.
    void eachShowingRefreshes()
    {
        InfoDialog dialog(*m_settings, QStringLiteral(WENDRIX_BINARY_DIR));
        quint64 total = quint64(8) << 30;
        dialog.SetSystemFacts(debian, [&total](QString *) {
            return std::optional<MemoryFigures>(MemoryFigures{total, quint64(4) << 30, 0, 1536});
        });
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Information"));
        QVERIFY(!dialog.isModal());
        QCOMPARE(labelText(dialog, "versionLabel"), QStringLiteral("1.0.0.0"));
        QCOMPARE(labelText(dialog, "systemLabel"),
                 QStringLiteral("Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)"));
        QCOMPARE(labelText(dialog, "memoryLabel"), QStringLiteral("8.388.608 KB"));
        QCOMPARE(labelText(dialog, "memoryFreeLabel"), QStringLiteral("4.194.304 KB"));
        QCOMPARE(labelText(dialog, "swapLabel"), QStringLiteral("0 KB"));
        QCOMPARE(labelText(dialog, "swapFreeLabel"), QStringLiteral("2 KB"));

        // Tab 1 is chosen before hiding. After the next show the current tab is generalTab again,
        // so each showing starts on that tab.
        auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("PageControl2"));
        tabs->setCurrentIndex(1);
        dialog.hide();
        total = quint64(16) << 30;
        dialog.show();
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("generalTab"));
        QCOMPARE(labelText(dialog, "memoryLabel"), QStringLiteral("16.777.216 KB"));
    }

    // The memory source writes its error text and returns an empty optional. The dialog shows that
    // text as one error message and still opens. The system label stays empty, so no facts are
    // filled in when the memory query fails.
    void failedMemoryQueryIsReported()
    {
        InfoDialog dialog(*m_settings, QStringLiteral(WENDRIX_BINARY_DIR));
        dialog.SetSystemFacts(debian, [](QString *error) {
            *error = QStringLiteral("Die Speicherangaben des Systems können nicht gelesen werden.");
            return std::optional<MemoryFigures>();
        });
        // Queued before show, because show itself asks the question.
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        dialog.show();
        QCOMPARE(script.questions.size(), 1);
        QCOMPARE(script.questions[0].kind, UserDialogs::Kind::Error);
        QCOMPARE(script.questions[0].text,
                 QStringLiteral("Die Speicherangaben des Systems können nicht gelesen werden."));
        QVERIFY(dialog.isVisible());
        QCOMPARE(labelText(dialog, "systemLabel"), QString());
    }

    // The history box is read-only and starts with the first line of Historie.txt from the
    // application folder. A folder without that file shows the read error, with its full path,
    // inside the box instead.
    void historyFromTheApplicationFolder()
    {
        QFile history(QStringLiteral(WENDRIX_BINARY_DIR "/Historie.txt"));
        QVERIFY(history.open(QIODevice::ReadOnly));
        InfoDialog dialog(*m_settings, QStringLiteral(WENDRIX_BINARY_DIR));
        auto *box = dialog.findChild<QTextEdit *>(QStringLiteral("historyText"));
        QVERIFY(box->isReadOnly());
        QVERIFY(!box->toPlainText().isEmpty());
        QVERIFY(box->toPlainText().startsWith(QString::fromUtf8(history.readLine()).trimmed()));

        InfoDialog without(*m_settings, m_folder.path());
        QCOMPARE(without.findChild<QTextEdit *>(QStringLiteral("historyText"))->toPlainText(),
                 QStringLiteral("Datei \"%1\" kann nicht gelesen werden. Die Datei existiert nicht.")
                     .arg(m_folder.filePath("Historie.txt")));
    }

    // An empty monitor path disables the SystemInfo button and a path enables it again, so the
    // button follows each call.
    void systemInfoNeedsAMonitor()
    {
        InfoDialog dialog(*m_settings, QStringLiteral(WENDRIX_BINARY_DIR));
        auto *button = dialog.findChild<QPushButton *>(QStringLiteral("systemInfoButton"));
        QCOMPARE(button->text(), QStringLiteral("&SystemInfo..."));
        dialog.SetSystemMonitor(QString());
        QVERIFY(!button->isEnabled());
        dialog.SetSystemMonitor(QStringLiteral("/usr/bin/gnome-system-monitor"));
        QVERIFY(button->isEnabled());
    }

    void shellErrors_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("2") << 2 << true << "Datei wurde nicht gefunden.";
        QTest::newRow("31, empty text") << 31 << true << "";
        QTest::newRow("32") << 32 << true << "";
        QTest::newRow("33, no error") << 33 << false << "";
    }
    // The rows show that codes 2, 31 and 32 each bring one warning with the same caption, while 33
    // brings none. An OK answer is queued only for rows that expect a message.
    void shellErrors()
    {
        QFETCH(int, code);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        UserDialogs::Script script;
        if (shown)
            script.Answer(QMessageBox::Ok);
        ShowShellError(nullptr, code);
        QCOMPARE(script.questions.size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(script.questions[0].caption, QStringLiteral("Fataler Dateifehler !"));
            QCOMPARE(script.questions[0].kind, UserDialogs::Kind::Warning);
            QCOMPARE(script.questions[0].text, text);
        }
    }

    // Skipped unless the environment variable names a folder. The wait for the window to be
    // exposed makes the grab hold drawn content.
    void screenshot()
    {
        const QString folder = qEnvironmentVariable("WENDRIX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("WENDRIX_SCREENSHOTS names no folder");
        InfoDialog dialog(*m_settings, QStringLiteral(WENDRIX_BINARY_DIR));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.grab().save(folder + QStringLiteral("/info.png")));
    }

private:
    // Lives for the whole test object and is removed with it.
    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_settings;
};

QTEST_MAIN(TestInfoDialog)
#include "tst_infodialog.moc"

/*
 * Tests the program's user-dialog helpers with German translations installed: the default base
 * folder, how Escape maps onto a message box's buttons, and that the open and save file dialogs
 * show all their columns. Real dialogs are modal and block, so a test arms a zero-delay timer
 * before the blocking call. The timer's callback runs inside the dialog's own event loop, waits
 * for the modal widget, inspects it and then closes it. The Escape test compares a real box with
 * the scripted answers later tests rely on.
 */
#include "shell/startup.h"
#include "testfiles.h"
#include "ui/userdialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace {

// Runs look at the dialog once it shows, then closes it the way a user cancels.
void whenTheDialogShows(const std::function<void(QFileDialog *)> &look)
{
    // A zero-delay timer fires only after the caller has entered the dialog's event loop, so it
    // must be armed before the call that shows the dialog.
    QTimer::singleShot(0, [look] {
        // QTRY_VERIFY processes events until the modal widget is a file dialog; on failure it
        // returns from this lambda, so look never gets a null dialog.
        QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        look(dialog);
        // Rejecting makes the chooser return an empty path, which the caller compares against.
        dialog->reject();
    });
}

} // namespace

class TestUserDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Installed once before every test, so captions and button texts are German as the row names
    // expect.
    void initTestCase() { InstallGermanTranslations(*qApp); }

    // The user's documents, never the program's own folder, which may be read-only.
    void defaultFolderIsTheUsersDocuments()
    {
        // The documents location may not exist yet; the expected default then falls back to the
        // home folder.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(DefaultBaseFolder(), QDir(documents).exists() ? documents : QDir::homePath());
        QVERIFY(DefaultBaseFolder() != QCoreApplication::applicationDirPath());
    }

    // The real box and the tests' Escape give the same answer.
    void escapeAnswers_data()
    {
        // Button flags travel as int, a type QTest data handles directly, and are cast back to
        // StandardButtons below.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        // With Cancel among the buttons Escape answers Cancel; otherwise No when present; a lone
        // OK answers OK.
        QTest::newRow("Ja, Nein, Abbrechen: Abbrechen")
            << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << int(QMessageBox::Cancel);
        QTest::newRow("Ja, Nein: Nein") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
        QTest::newRow("Ja, Abbrechen: Abbrechen")
            << int(QMessageBox::Yes | QMessageBox::Cancel) << int(QMessageBox::Cancel);
        QTest::newRow("OK alone") << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    }
    void escapeAnswers()
    {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        const auto set = QMessageBox::StandardButtons(buttons);
        // First the pure mapping, then the same answer seen through a real box and through the
        // script.
        QCOMPARE(int(UserDialogs::EscapeAnswer(set)), answer);
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
        });
        // No Script exists yet, so a real box shows; Yes is its default button, and Escape must
        // not choose it.
        QCOMPARE(int(UserDialogs::Ask(nullptr, UserDialogs::Kind::Confirmation, "Wirklich ?", set,
                                      QMessageBox::Yes)),
                 answer);
        // No timer is armed for this call, so with a Script alive Ask must answer from it without
        // showing a box.
        UserDialogs::Script script;
        script.PressEscape();
        QCOMPARE(int(UserDialogs::Ask(nullptr, UserDialogs::Kind::Confirmation, "Wirklich ?", set,
                                      QMessageBox::Yes)),
                 answer);
    }

    void fileDialogsShowEveryColumn_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void fileDialogsShowEveryColumn()
    {
        QFETCH(bool, save);
        // One long file name makes the name column need room while the other three must still fit.
        QTemporaryDir dir;
        WriteTestFile(dir.filePath("geocache_visits_mit_einem_langen_Namen_2016_09_25.txt"), "GC1");
        int columns = 0;
        // Starts at -1 so a callback that never ran, or failed before recording, fails the final
        // comparison.
        int hidden = -1;
        QString folder;
        whenTheDialogShows([&](QFileDialog *dialog) {
            folder = dialog->directory().absolutePath();
            auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            QVERIFY(tree);
            // The file system model fills rows asynchronously, and widths depend on contents, so
            // wait for the one file.
            QTRY_VERIFY(tree->model()->rowCount(tree->rootIndex()) > 0);
            QHeaderView *header = tree->header();
            columns = header->count();
            // Each column lies inside the view, wide enough for its caption and, but for the
            // name, which takes the room left, for its contents.
            auto hiddenColumns = [tree, header] {
                int count = 0;
                for (int column = 0; column < header->count(); ++column) {
                    // Column 0 is the name, which only gets the room the others leave, so its
                    // contents are not required to fit.
                    const int contents =
                        column == 0 ? 0 : static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(column);
                    const int needed = std::max(header->sectionSizeHint(column), contents);
                    // A column counts when hidden outright, narrower than the larger of caption
                    // and contents, or reaching past the viewport's right edge.
                    if (header->isSectionHidden(column) || header->sectionSize(column) < needed ||
                        header->sectionViewportPosition(column) + header->sectionSize(column) >
                            tree->viewport()->width())
                        ++count;
                }
                return count;
            };
            // Retried while the header lays itself out after the rows arrive.
            QTRY_COMPARE(hiddenColumns(), 0);
            hidden = hiddenColumns();
        });
        const UserDialogs::FileChoice choice{QStringLiteral("Öffnen"), dir.path(), QString(),
                                             QStringLiteral("Alle Dateien (*.*)|*.*"), QString()};
        // The main window's large font and Qt's German texts, as the program shows the dialogs.
        QWidget window;
        // A 14-pixel font on the parent widens captions and rows, so the check runs at the size
        // the program uses.
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(14);
        window.setFont(font);
        const QString chosen = save ? UserDialogs::ChooseFileToSave(&window, choice)
                                    : UserDialogs::ChooseFileToOpen(&window, choice);
        // Empty because the callback rejected the dialog.
        QCOMPARE(chosen, QString());
        QCOMPARE(folder, dir.path());
        QCOMPARE(columns, 4); // name, size, type, date
        QCOMPARE(hidden, 0);
    }
};

QTEST_MAIN(TestUserDialogs)
#include "tst_userdialogs.moc"

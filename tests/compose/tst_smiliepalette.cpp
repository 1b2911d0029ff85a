/*
 * Exercises the smilie palette window with Qt Test. Each test builds a Fixture that shows the
 * palette at the top left of the screen beside a second plain window, so activation can be moved
 * between the two. The data-driven tests check the twenty name, code and picture rows and the
 * window's caption, flags and OK button. They also check the opacity the palette takes from the
 * settings when it is active and inactive, and how a click on a code or picture inserts that code
 * into the editor last focused in the other window. Settings live in a temporary folder, so no
 * user file is read or written.
 */
#include "compose/logtexteditor.h"
#include "compose/smiliepalette.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

#include <memory>

namespace {

// Finds a named child of type T; if it is missing, qFatal ends the whole run instead of returning
// null, so every test can dereference the result directly.
template <typename T> T *child(QWidget &window, const QString &name)
{
    auto *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no widget %s", qPrintable(name));
    return found;
}

struct Fixture
{
    // The palette is shown and exposed first, so its frame geometry is real before the other
    // window is placed beside it; both windows must be mapped before activation can move between
    // them.
    Fixture()
    {
        palette = std::make_unique<SmiliePalette>(settings, QStringLiteral(WENDRIX_SOURCE_DIR "/data"));
        palette->move(0, 0);
        palette->ShowPalette();
        if (!QTest::qWaitForWindowExposed(palette.get()))
            qFatal("the palette did not show");
        // The other window starts 50 pixels right of the palette's frame, so the two never
        // overlap; a frame whose right edge is at 240 puts a 300 by 200 window at x 290.
        other.setGeometry(palette->frameGeometry().right() + 50, 0, 300, 200);
        other.show();
        if (!QTest::qWaitForWindowExposed(&other))
            qFatal("the other window did not show");
    }

    // Declared before settings because members are built in declaration order, and SettingsStore
    // takes its path and ini file from this folder.
    QTemporaryDir folder;
    SettingsStore settings{folder.path(), SettingsLocation{folder.filePath("Wendrix.ini")}};
    // Created in the constructor body once settings exists; being declared after settings, it is
    // also destroyed before settings.
    std::unique_ptr<SmiliePalette> palette;
    QWidget other; // the window that becomes active instead
};

} // namespace

class TestSmiliePalette : public QObject
{
    Q_OBJECT

private slots:
    // Names and codes are written as flat pairs per column, and row r takes items 2r and 2r+1;
    // left row 1 gives "L1", "smilie", "[:)]" and right row 10 gives "R10", "question", "[?]".
    void placesLabelsAndCodes_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("code");
        const QStringList left = {"smilie", "[:)]",   "big smilie", "[:D]", "cool",      "[8D]", "blush",
                                  "[:I]",   "tongue", "[:P]",       "evil", "[}:)]",     "wink", "[;)]",
                                  "clown",  "[:o)]",  "black eye",  "[B)]", "eightball", "[8]"};
        const QStringList right = {"frown",   "[:(]", "shy",        "[8)]",   "shocked",  "[:O]",   "angry",
                                   "[:(!]",   "dead", "[xx(]",      "sleepy", "[|)]",     "kisses", "[:X]",
                                   "approve", "[^]",  "disapprove", "[V]",    "question", "[?]"};
        // Ten rows in each column make twenty data rows, one per smilie.
        for (int row = 0; row < 10; ++row) {
            QTest::addRow("left %d", row + 1)
                << QStringLiteral("L%1").arg(row + 1) << left[2 * row] << left[2 * row + 1];
            QTest::addRow("right %d", row + 1)
                << QStringLiteral("R%1").arg(row + 1) << right[2 * row] << right[2 * row + 1];
        }
    }
    // Widgets are found by a prefix plus the place, such as "codeLabelR3", so each place needs a
    // name label, a code label and a picture label that all exist.
    void placesLabelsAndCodes()
    {
        QFETCH(QString, place);
        QFETCH(QString, label);
        QFETCH(QString, code);
        Fixture f;
        QCOMPARE(child<QLabel>(*f.palette, "smilieNameLabel" + place)->text(), label);
        auto *codeLabel = child<QLabel>(*f.palette, "codeLabel" + place);
        QCOMPARE(codeLabel->text(), code);
        QCOMPARE(codeLabel->cursor().shape(), Qt::PointingHandCursor);
        const QPixmap picture = child<QLabel>(*f.palette, "smiliePicture" + place)->pixmap();
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(16, 16));
    }

    // OK only hides the palette; ShowPalette then shows the same object again.
    void window()
    {
        Fixture f;
        QCOMPARE(f.palette->windowTitle(), "Smilies");
        QVERIFY(f.palette->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(f.palette->windowType(), Qt::Tool);
        QCOMPARE(child<QGroupBox>(*f.palette, "smiliesGroup")->title(), " Smilies ");
        QTest::mouseClick(child<QPushButton>(*f.palette, "okButton"), Qt::LeftButton);
        QVERIFY(!f.palette->isVisible());
        f.palette->ShowPalette();
        QVERIFY(f.palette->isVisible());
    }

    // Values are alpha levels from 0 to 255 as kept in the settings, and the palette's opacity
    // must be the value divided by 255, so 100 gives about 0.392.
    void opacityFollowsActivation_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("inactive");
        QTest::newRow("opaque, then translucent") << 255 << 100;
        QTest::newRow("first-run values") << 255 << 160;
        QTest::newRow("translucent while active too") << 200 << 50;
    }
    void opacityFollowsActivation()
    {
        QFETCH(int, active);
        QFETCH(int, inactive);
        Fixture f;
        // The settings change after the palette is already shown, so the palette has to use these
        // values when activation changes, not only what it read at construction.
        f.settings.SetInteger(Setting::W_SmilieAlphaBlend_Active, active);
        f.settings.SetInteger(Setting::W_SmilieAlphaBlend_DeActive, inactive);
        QApplication::setActiveWindow(f.palette.get());
        // QTRY_COMPARE polls because activation reaches the window through the event loop and not
        // at once.
        QTRY_COMPARE(f.palette->windowOpacity(), active / 255.0);
        QApplication::setActiveWindow(&f.other);
        QTRY_COMPARE(f.palette->windowOpacity(), inactive / 255.0);
        // Activating the palette a second time checks that the opacity switches back each time,
        // not only on the first change.
        QApplication::setActiveWindow(f.palette.get());
        QTRY_COMPARE(f.palette->windowOpacity(), active / 255.0);
    }

    // A click puts the code at the caret of the editor written in last, in place of its
    // selection, as a drop does: the user's change, with the editor its window's focus.
    void clickInsertsAtTheCaretOfTheLastEditor_data()
    {
        // Each row gives the editor's text, the selection from start to end, whether the editor is
        // enabled, where the mouse is released, which palette label is clicked, and the text the
        // editor must hold afterwards.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("releasedOnTheCode");
        QTest::addColumn<QString>("clicked"); // the code's label, or the smilie's picture
        QTest::addColumn<QString>("expected");
        const QString code = "codeLabelL1";
        QTest::newRow("at the caret") << "Danke" << 5 << 5 << true << true << code << "Danke[:)]";
        // Positions 6 to 10 of "Danke TFTC" select "TFTC", which the code replaces, leaving "Danke
        // [:)]".
        QTest::newRow("in place of the selection")
            << "Danke TFTC" << 6 << 10 << true << true << code << "Danke [:)]";
        QTest::newRow("into an empty editor") << "" << 0 << 0 << true << true << code << "[:)]";
        QTest::newRow("disabled editor: nothing") << "Danke" << 5 << 5 << false << true << code << "Danke";
        QTest::newRow("released off the code: nothing")
            << "Danke" << 5 << 5 << true << false << code << "Danke";
        // The picture label in row L1 inserts the same code as the code label beside it.
        QTest::newRow("the picture, as its code") << "Danke" << 5 << 5 << true << true << "smiliePictureL1"
                                                  << "Danke[:)]";
    }
    void clickInsertsAtTheCaretOfTheLastEditor()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, enabled);
        QFETCH(bool, releasedOnTheCode);
        QFETCH(QString, clicked);
        QFETCH(QString, expected);
        Fixture f;
        // The layout takes the editors as children of the other window, so the Fixture's QWidget
        // deletes them.
        auto *layout = new QVBoxLayout(&f.other);
        auto *before = new LogTextEditor;
        auto *last = new LogTextEditor;
        layout->addWidget(before);
        layout->addWidget(last);
        before->SetText(QStringLiteral("bleibt"));
        last->SetText(text);
        // The anchor is set at start and the position at end, so the selection covers start to end
        // and the caret sits at end.
        QTextCursor caret = last->textCursor();
        caret.setPosition(start);
        caret.setPosition(end, QTextCursor::KeepAnchor);
        last->setTextCursor(caret);
        QApplication::setActiveWindow(&f.other);
        before->setFocus();
        last->setFocus();
        QTRY_VERIFY(last->hasFocus());
        // The editor is disabled only after it has taken the focus: it is still the last editor,
        // yet it must receive nothing.
        last->setEnabled(enabled);
        // Counts changedByUser emissions so the test can tell whether the insertion counts as a
        // user edit.
        QSignalSpy changed(last, &LogTextEditor::changedByUser);

        // The palette takes the focus as it is clicked.
        QApplication::setActiveWindow(f.palette.get());
        // Once the palette is active, the editor no longer has application focus, so the insertion
        // has to go to the editor the palette remembered.
        QTRY_VERIFY(f.palette->isActiveWindow());
        auto *code = child<QLabel>(*f.palette, qPrintable(clicked));
        // Only the code label carries the text; the picture label has no code text to compare.
        if (clicked.startsWith("codeLabel"))
            QCOMPARE(code->text(), QStringLiteral("[:)]"));
        QCOMPARE(code->cursor().shape(), Qt::PointingHandCursor);
        QTest::mousePress(code, Qt::LeftButton);
        // Releasing at bottom right plus 5,5 is outside the label's rect, which must cancel the
        // click the way an ordinary button does.
        QTest::mouseRelease(code, Qt::LeftButton, Qt::NoModifier,
                            releasedOnTheCode ? code->rect().center()
                                              : code->rect().bottomRight() + QPoint(5, 5));

        QCOMPARE(last->Text(), expected);
        QCOMPARE(before->Text(), QStringLiteral("bleibt"));
        // Rows that insert nothing keep the text as it was, so a changed expected text means an
        // insertion took place.
        const bool inserted = expected != text;
        QCOMPARE(last->IsChanged(), inserted);
        QCOMPARE(changed.size(), inserted ? 1 : 0);
        if (inserted) {
            // The caret ends just after the four characters of "[:)]": from position 5 in "Danke"
            // it moves to 9, and in the selection row from 6 to 10.
            QCOMPARE(last->textCursor().position(), start + 4);
            // The other window's focus widget is the editor again, so typing there goes on at the
            // inserted code.
            QCOMPARE(f.other.focusWidget(), last);
        }
    }
};

QTEST_MAIN(TestSmiliePalette)
#include "tst_smiliepalette.moc"

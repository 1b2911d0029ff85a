#pragma once

// One user's evening at the real main window, in a folder of its own: the device file, the
// templates and text blocks it uses, the settings, and the files the evening writes.

#include "shell/windowfixture.h"
#include "testfiles.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

// The templates of every evening: plain lines, so the upload file's bytes can be read.
inline const QByteArray FoundTemplate = "{Kopf}/{Individuell}/{Fuss} #{Z\xe4hler} {Datum} {Zeit}";
inline const QByteArray NotFoundTemplate = "{Kopf}/{Individuell}/{Fuss}";
// An evening's batch: two finds and a maintenance log.
inline const QByteArray Batch = "GC1FOUND,2016-09-25T10:00Z,Found it,\"Schoene Dose\"\r\n"
                                "GC2MAINT,2016-09-25T11:00Z,Needs Maintenance,\"Logbuch nass\"\r\n"
                                "GC3FOUND,2016-09-25T12:00Z,Found it,\"TFTC\"\r\n";
// The first header block, the one "Kopf schreiben" writes.
inline const QByteArray HeaderBlock = "Ein schoener Abend.";

struct Evening
{
    // In a new folder, or in one an earlier run of the evening used.
    explicit Evening(const QString &existingFolder = QString())
    {
        if (existingFolder.isEmpty()) {
            m_temporary = std::make_unique<QTemporaryDir>();
            m_folder = m_temporary->path();
        } else {
            m_folder = existingFolder;
        }
    }

    // A device visits file as the device writes it: UTF-16 with its byte-order mark.
    QString DeviceFile(const QString &name, const QByteArray &asciiLines) const
    {
        QByteArray bytes("\xff\xfe", 2);
        for (const char c : asciiLines) {
            bytes += c;
            bytes += '\0';
        }
        return WriteTestFile(Path(name), bytes);
    }

    QString Folder() const { return m_folder; }
    QString Path(const QString &name) const { return QDir(m_folder).filePath(name); }

    // Starts the program's window over the evening's settings: headerBlocks is the header
    // text blocks file, remembered the header block confirmed in an earlier run, which the
    // text blocks dialog holds at start-up.
    MainWindow &Start(const QByteArray &headerBlocks = "Abend\r\n" + HeaderBlock +
                                                        "\r\nNacht\r\nEine lange Nacht.\r\n",
                       const QByteArray &remembered = HeaderBlock)
    {
        testSettings = {Path(QStringLiteral("config/Wendrix.ini"))};
        WriteTestFile(Path(QStringLiteral("found.tmpl")), FoundTemplate);
        WriteTestFile(Path(QStringLiteral("notfound.tmpl")), NotFoundTemplate);
        QDir().mkpath(Path(QStringLiteral("config")));
        WriteTestFile(Path(QStringLiteral("config/kopf.txt")), headerBlocks);
        {
            QSettings stored(testSettings.iniFile, QSettings::IniFormat);
            stored.setValue("1.0/Template", Path(QStringLiteral("found.tmpl")));
            stored.setValue("1.0/TemplateDNF", Path(QStringLiteral("notfound.tmpl")));
            stored.setValue("1.0/lfdNummer", 100);
            // The block the header editor holds at start-up.
            stored.setValue("1.0/TextBausteinKopf", QString::fromLatin1(remembered));
        }
        window.emplace();
        QApplication::setActiveWindow(window->window.get());
        return **window;
    }
    void Crash() { window.reset(); } // gone without closing

    MainWindow &operator*() { return **window; }
    MainWindow *operator->() { return window->window.get(); }
    FieldNotesList &List() { return window->list(); }

    void Import(const QString &path)
    {
        UserDialogs::Script script;
        script.ChooseFile(path);
        action(**window, "importAction")->trigger();
        QVERIFY2(script.files.isEmpty(), "no file dialog");
    }
    // Ctrl+S; after an import it asks for a name, which the user gives.
    void Save(const QString &asName = QString())
    {
        UserDialogs::Script script;
        if (!asName.isEmpty())
            script.ChooseFile(asName);
        Press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(script.files.isEmpty(), "no file dialog");
    }
    // A key pressed in the window, as its shortcuts take it: the window is the active one.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QApplication::setActiveWindow(window->window.get());
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window->window.get();
        QTest::keyClick(target, key, modifiers);
    }
    // Ctrl+O, with answers for the questions that opening asks.
    void Open(const QString &path, const QList<QMessageBox::StandardButton> &answers = {})
    {
        UserDialogs::Script script;
        script.ChooseFile(path);
        for (const auto answer : answers)
            script.Answer(answer);
        Press(Qt::Key_O, Qt::ControlModifier);
        QVERIFY2(script.files.isEmpty() && script.answers.isEmpty(), "a dialog was not shown");
    }
    void Export(const QString &path)
    {
        UserDialogs::Script script;
        script.ChooseFile(path);
        action(**window, "exportAction")->trigger();
        QVERIFY2(script.files.isEmpty(), "no file dialog");
    }

    // A click on a row's code, as the user chooses an entry; the row is the current one.
    void Select(int row)
    {
        QTableView *view = window->window->ListView();
        const QRect cell = view->visualRect(view->model()->index(row, FieldNotesList::ColCode));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(cell.right() - 4, cell.center().y()));
    }
    void ClickBox(int row) { clickBox(window->window->ListView(), row); }
    void ClickButton(const char *name)
    {
        QTest::mouseClick(child<QPushButton>(**window, name), Qt::LeftButton);
    }

    QPlainTextEdit *Editor(const char *name) { return child<QPlainTextEdit>(**window, name); }
    // Clicks into the editor and types at its end.
    void Type(const char *editor, const QString &text)
    {
        QPlainTextEdit *edit = Editor(editor);
        edit->setFocus(Qt::MouseFocusReason);
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, text);
    }
    void Paste(const char *editor, const QString &text)
    {
        QApplication::clipboard()->setText(text);
        QPlainTextEdit *edit = Editor(editor);
        edit->setFocus(Qt::MouseFocusReason);
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }

    // The preview page as it was last written.
    static QByteArray Preview()
    {
        QCoreApplication::processEvents();
        return ContentOf(WebArea::PreviewFolder() + QStringLiteral("/tmp.html"));
    }
    // The page the web area was sent to last.
    QString Shown()
    {
        QCoreApplication::processEvents();
        auto *browser = dynamic_cast<StandInBrowser *>(child<WebArea>(**window, "webArea")->CurrentBrowser());
        return browser && !browser->navigated.isEmpty() ? browser->navigated.last().fileName() : QString();
    }

    std::optional<Window> window;

private:
    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_folder;
};

// What the working file holds: its first line and one record per entry.
inline QByteArray WorkingFile(int runningNumber, const QList<QByteArray> &records)
{
    QByteArray bytes = "\x02" + QByteArray::number(runningNumber) + "\x03\r\n";
    for (const QByteArray &record : records)
        bytes += record + "\r\n";
    return bytes;
}

// One record: code, device date and time, type, header, notes, footer, mark.
inline QByteArray Record(const QByteArray &code, const QByteArray &date, const QByteArray &time,
                         const QByteArray &type, const QByteArray &header, const QByteArray &notes,
                         const QByteArray &footer, bool marked)
{
    return "\x02" + code + ',' + date + ',' + time + ',' + type + ",\x02" + header + "\x03\x02" + notes +
           "\x03\x02" + footer + "\x03" + (marked ? "1" : "0");
}

#pragma once

// The main window as the program creates it, for the window tests.

#include "records/fieldnoteslist.h"
#include "settings/desktopkeyring.h"
#include "settings/settingslocation.h"
#include "settings/settingsstore.h"
#include "shell/mainwindow.h"
#include "site/webarea.h"
#include "standinbrowser.h"
#include "support/devicevisits.h"
#include "ui/userdialogs.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <memory>

inline const QString Visits = QStringLiteral(WENDRIX_SOURCE_DIR "/tests/app/fixtures/geocache_visits.txt");

// Each test's own settings file: the developer's own settings are never touched.
inline SettingsLocation testSettings;

inline QAction *action(QWidget &window, const char *name)
{
    auto *found = window.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

template <typename T> T *child(QWidget &window, const char *name)
{
    auto *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

inline QString text(QWidget &window, const char *name)
{
    if (auto *label = window.findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    return child<QLineEdit>(window, name)->text();
}

// The window as the program creates it, over the settings of this test's own folder.
struct Window
{
    Window()
    {
        WebArea::SetBrowserFactory([](QWidget *parent) { return new StandInBrowser(parent); });
        // The password in the settings file, never in the keyring of the desktop running the tests.
        SetKeyringMaker({});
        // A device plugged into the machine running the tests must not change what they see.
        SetDeviceMountRootsSource([] { return QStringList(); });
        settings.Load();
        window = std::make_unique<MainWindow>(settings);
        window->LoadStartupFiles();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the window did not show");
    }

    FieldNotesList &list() { return *window->List(); }
    MainWindow &operator*() { return *window; }

    SettingsStore settings{QStringLiteral("/nirgends/Dokumente"), testSettings};
    std::unique_ptr<MainWindow> window;
};

inline void import(Window &w, const QString &path = Visits)
{
    UserDialogs::Script script;
    script.ChooseFile(path);
    w.window->importVisitsFile();
}

// Ticks or clears the box of a row the way a user does: a click on it.
inline void clickBox(QTableView *view, int row)
{
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.left() + 10, cell.center().y()));
}

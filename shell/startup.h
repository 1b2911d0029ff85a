#pragma once

class QApplication;

// The whole run of the window program: single instance, splash, main window, event loop.
// Returns the process's exit code.
int RunWendrix(QApplication &app);

// Qt's own texts (standard buttons, file dialogs, context menus) in German, whatever the
// system's language: the whole interface is German.
void InstallGermanTranslations(QApplication &app);

// The toolbar's and buttons' pictures: the desktop's icon theme, and where it lacks one
// (or there is no desktop at all) the complete theme the set-up installs.
void UseIconThemeFallback();

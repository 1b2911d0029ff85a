#pragma once

#include <QString>

class QWidget;

// Lets the user pick a folder in a modal dialog. folder goes in as the preselection and
// comes back as the choice; a folder that does not exist is cleared first, so that is what
// Cancel hands back then. root names where the dialog starts when nothing is preselected
// ("Desktop" for the user's desktop folder). True when the user confirmed a folder.
bool SelectFolder(const QString &title, const QString &root, QString &folder, bool editBox, bool includeFiles,
                  bool allowNewFolder, QWidget *parent = nullptr);

#pragma once

#include "records/fieldnoteslist.h"

// The main window's title, as desktop editors show it: the name of the file worked on and
// "[*]" where the change mark goes. A device file's name says that it came by import, since
// saving never writes back to it.
QString WindowTitleFor(const QString &currentFile, CurrentFileKind kind, int entryCount);

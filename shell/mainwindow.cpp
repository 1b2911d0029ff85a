#include "shell/mainwindow.h"

#include "records/fieldnoteslist.h"

TfrmWDXMain::TfrmWDXMain(QWidget *parent) : QMainWindow(parent), m_list(new FieldNotesList(this))
{
    setObjectName(QStringLiteral("frmWDXMain"));
    setWindowTitle(QStringLiteral("Wendrix"));
    // The designed client area is 1114 x 764 at 120 pixels per inch.
    resize(1114 * 96 / 120, 764 * 96 / 120);
}

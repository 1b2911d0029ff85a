#pragma once

#include <QMainWindow>

class FieldNotesList;

// The one main window; it owns the field notes list for the whole run.
class TfrmWDXMain final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmWDXMain(QWidget *parent = nullptr);

    FieldNotesList *List() const { return m_list; }

private:
    FieldNotesList *m_list;
};

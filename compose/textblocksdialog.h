#pragma once

#include "compose/textblocks.h"

#include <QDialog>

#include <array>

class LogTextEditor;
class QComboBox;
class SettingsStore;

// The dialog in which the user picks and edits the current header and footer blocks. It
// lives for the whole run and is only hidden: the main window's "Kopf schreiben" and
// "Fuß schreiben" write what stands in its editors, confirmed or not. "OK" keeps an
// edited block in the settings store ("TextBausteinKopf", "TextBausteinFuss") for the
// next run.
class TextBlocksDialog final : public QDialog
{
    Q_OBJECT

public:
    // The text-block files are looked for in textBlockFolders, in turn; the smilie
    // button's picture comes from applicationFolder.
    TextBlocksDialog(SettingsStore &settings, const QStringList &textBlockFolders,
                      const QString &applicationFolder, QWidget *parent = nullptr);
    ~TextBlocksDialog() override;

    // Start-up: fills both choice lists from "kopf.txt" and "fuss.txt" and puts the
    // remembered blocks into the editors. Returns the German messages to show, header first.
    QStringList Load();

    // The texts standing in the editors, lines ending with CR LF.
    QString CurrentHeader() const;
    QString CurrentFooter() const;

    void applyAndClose();
    void cancelChanges();

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The smilie button was pressed: the palette is to be shown.
    void smiliesRequested();

private:
    struct Side
    {
        TextBlockSide side = TextBlockSide::Header;
        QComboBox *choice = nullptr;
        LogTextEditor *editor = nullptr;
        QStringList texts; // parallel to the choice list
    };
    Side &SideOf(TextBlockSide side) { return m_sides[side == TextBlockSide::Header ? 0 : 1]; }
    void Choose(Side &side, int index);
    void onHeaderLeft();

    SettingsStore &m_settings;
    QStringList m_folders;
    std::array<Side, 2> m_sides;
    bool m_placed = false;
};

// Where the text-block files are looked for: the working directory, the folder of the
// user's settings, then the application folder.
QStringList TextBlockFoldersFor(const SettingsStore &settings, const QString &applicationFolder);

#pragma once

#include <QWidget>

class SettingsStore;

// The small window that offers the smilie codes for the log text editors: dragged, a code
// lands under the pointer; clicked, at the caret of the editor that had the focus last.
// It stays on top of every other window and is only hidden when closed. Its opacity
// follows activation: "W_SmilieAlphaBlend_Active" while it is the active window,
// "W_SmilieAlphaBlend_DeActive" otherwise.
class SmiliePalette final : public QWidget
{
    Q_OBJECT

public:
    // The pictures come from the folder "Smilies" of applicationFolder.
    SmiliePalette(const SettingsStore &settings, const QString &applicationFolder, QWidget *parent = nullptr);

    // Shows the palette, or brings it forward when it is shown already.
    void ShowPalette();
    // What a click on a code does.
    void InsertSmilie(const QString &code);

protected:
    bool event(QEvent *event) override;

private:
    void FormActivate();
    void FormDeactivate();
    void SetOpacity(int alpha);

    const SettingsStore &m_settings;
};

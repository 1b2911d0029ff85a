#pragma once

#include "compose/templates.h"
#include "records/composition.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class SettingsStore;

// The dialog that edits the found and the not-found template. It lives for the whole run
// and is only hidden between uses: its two editors hold the template texts that every
// preview and export reads. The template paths are kept in the settings store
// ("Template", "TemplateDNF"), which writes them at shutdown.
class TemplatesDialog final : public QDialog
{
    Q_OBJECT

public:
    TemplatesDialog(SettingsStore &settings, const QString &applicationFolder, QWidget *parent = nullptr);

    // Start-up: reads both templates from the stored paths, or from the default files of
    // the application folder. Returns the German messages of files that could not be read.
    QStringList Load();

    // The texts as they stand in the editors, saved or not; lines end with CR LF.
    TemplateTexts Templates() const;
    QString TemplatePath(TemplateKind kind) const;

    void loadTemplate();
    void saveTemplates();
    void makeBold();
    void makeItalic();
    void applyColour();

    void setVisible(bool visible) override;

private:
    TemplateKind ActiveKind() const;
    QPlainTextEdit *ActiveEditor() const;
    QPlainTextEdit *EditorOf(TemplateKind kind) const;
    void SetTemplatePath(TemplateKind kind, const QString &path);
    void PageControl1Change();
    // Replaces the active editor's selection with what the markup operation makes of it
    // and selects the result again.
    void ApplyToSelection(const std::function<QString(const QString &)> &operation);

    SettingsStore &m_settings;
    QString m_applicationFolder;
    bool m_placed = false;

    QLabel *pathLabel = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QPlainTextEdit *foundTemplateEditor = nullptr;
    QPlainTextEdit *notFoundTemplateEditor = nullptr;
    QListWidget *placeholderList = nullptr;
    QComboBox *colourBox = nullptr;
};

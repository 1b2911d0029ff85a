#pragma once

#include <QGroupBox>

class QButtonGroup;
class QToolButton;

// The group " Notes " below the editor panel: the text blocks and templates dialogs, the
// write commands, the four view buttons (text editors, preview, site, upload page; exactly
// one is down) and the link to the site's upload page.
class NotesGroup final : public QGroupBox
{
    Q_OBJECT

public:
    explicit NotesGroup(QWidget *parent = nullptr);

    QToolButton *HtmlButton() const { return previewButton; }
    QToolButton *UploadButton() const { return uploadPageButton; }
    // Beside the upload page's button; it shows the command the window gives it.
    QToolButton *DraftsButton() const { return m_draftsButton; }

signals:
    void textBlocksRequested();
    void templatesRequested();
    void writeHeaderRequested();
    void writeFooterRequested();
    void editorsRequested();
    void previewRequested();
    void siteRequested();
    void uploadRequested();
    void uploadPageOutsideRequested();

private:
    QButtonGroup *m_viewButtons;
    QToolButton *previewButton;
    QToolButton *uploadPageButton;
    QToolButton *m_draftsButton;
};

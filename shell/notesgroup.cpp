/*
 * Builds the " Notes " group: four push buttons in a two-column grid, a row of checkable view
 * buttons, a separate drafts button and a text link. Every button's click is connected directly to
 * a signal of the group, so the group only forwards clicks and the window does the work. The view
 * buttons share one QButtonGroup, which is exclusive by default, so pressing one releases the one
 * that was down.
 */
#include "shell/notesgroup.h"

#include "site/linklabel.h"
#include "ui/icons.h"
#include "ui/textcolour.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

NotesGroup::NotesGroup(QWidget *parent) : QGroupBox(QStringLiteral(" Notes "), parent)
{
    setObjectName(QStringLiteral("notesBox"));
    auto *layout = new QGridLayout(this);
    // The member pointer is a signal of NotesGroup; connecting clicked to it re-emits the click.
    auto button = [this](const char *name, const QString &caption, const QString &tip,
                         void (NotesGroup::*clicked)()) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, clicked);
        return b;
    };
    layout->addWidget(button("textBlocksButton", QStringLiteral("Textbausteine"),
                             QStringLiteral("Kopf- und Fuß-Textbausteine wählen und bearbeiten"),
                             &NotesGroup::textBlocksRequested),
                      0, 0);
    layout->addWidget(button("templatesButton", QStringLiteral("Vorlagen"),
                             QStringLiteral("Die Vorlagen der Logs bearbeiten"),
                             &NotesGroup::templatesRequested),
                      0, 1);
    layout->addWidget(
        button("writeHeaderButton", QStringLiteral("Kopf schreiben"),
               QStringLiteral("Den gewählten Kopf-Textbaustein in alle Einträge der Liste schreiben"),
               &NotesGroup::writeHeaderRequested),
        1, 0);
    layout->addWidget(
        button("writeFooterButton", QStringLiteral("Fuß schreiben"),
               QStringLiteral("Den gewählten Fuß-Textbaustein in alle Einträge der Liste schreiben"),
               &NotesGroup::writeFooterRequested),
        1, 1);

    // Exclusive by default: checking any view button unchecks the others.
    m_viewButtons = new QButtonGroup(this);
    auto viewButton = [this](const char *name, const QString &caption, const QIcon &icon, const QString &tip,
                             void (NotesGroup::*clicked)()) {
        auto *b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setIcon(icon);
        b->setToolTip(tip);
        b->setCheckable(true);
        // Icon only when an icon is given, otherwise only the caption.
        b->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        m_viewButtons->addButton(b);
        connect(b, &QToolButton::clicked, this, clicked);
        return b;
    };
    // Kept here only so that it can start as the checked view.
    QToolButton *editors = viewButton("editorsButton", QString(),
                                      ThemeIcon("accessories-text-editor", QStyle::SP_FileDialogDetailedView),
                                      QStringLiteral("Kopf, Notes und Fuß des gewählten Eintrags bearbeiten"),
                                      &NotesGroup::editorsRequested);
    previewButton = viewButton("previewButton", QStringLiteral("HTML"), QIcon(),
                          QStringLiteral("Die Vorschau des Logs des gewählten Eintrags zeigen"),
                          &NotesGroup::previewRequested);
    // Its pointer is not kept: it is reached only through the group and its signal.
    viewButton("siteButton", QString(), ThemeIcon("internet-web-browser", QStyle::SP_ComputerIcon),
               QStringLiteral("geocaching.com zeigen und dort einloggen"), &NotesGroup::siteRequested);
    uploadPageButton = viewButton("uploadPageButton", QStringLiteral("Upload Fieldnotes"), QIcon(),
                          QStringLiteral("Die Seite zum Hochladen der exportierten Fieldnotes öffnen "
                                         "(nach dem Einloggen)"),
                          &NotesGroup::uploadRequested);
    // Stays disabled until the window enables it through UploadButton.
    uploadPageButton->setEnabled(false);
    // The text editors are the view shown first.
    editors->setChecked(true);
    auto *views = new QHBoxLayout;
    for (QAbstractButton *b : m_viewButtons->buttons())
        views->addWidget(b);
    // A command, not a view: outside the group whose buttons stay down.
    m_draftsButton = new QToolButton;
    m_draftsButton->setObjectName(QStringLiteral("uploadDraftsButton"));
    m_draftsButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    views->addWidget(m_draftsButton);
    views->addStretch();
    // Row 2, spanning both columns of the grid.
    layout->addLayout(views, 2, 0, 1, 2);

    auto *uploadPageLink = new QLabel(QStringLiteral("Fieldnotes"));
    uploadPageLink->setObjectName(QStringLiteral("uploadPageLink"));
    // Blue and underlined like a link; LinkLabel turns a click on it into
    // uploadPageOutsideRequested.
    SetTextColour(uploadPageLink, Qt::blue);
    QFont underlined = uploadPageLink->font();
    underlined.setUnderline(true);
    uploadPageLink->setFont(underlined);
    layout->addWidget(uploadPageLink, 3, 0);
    new LinkLabel(uploadPageLink, QColor(0, 0, 255), [this] { emit uploadPageOutsideRequested(); });
}

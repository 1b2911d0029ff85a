/*
 * Builds the main window: the field notes list on top, and below it the editor panel beside a
 * stack that shows either the text editors or the web area. The window creates the list model and
 * the password keeper with itself as parent, and hands them by reference to the helpers it builds:
 * file commands, recovery keeper, settings writer and drafts upload. Those helpers answer through
 * signals that update the status panels, title, counters and command states. Costly starts wait
 * for the first paint, which emits firstFrameDrawn once. The constructor's order matters, because
 * later steps look up widgets and helpers made by earlier ones.
 */
#include "shell/mainwindow.h"

#include "compose/logtexteditor.h"
#include "compose/preview.h"
#include "compose/smiliepalette.h"
#include "compose/templates.h"
#include "compose/templatesdialog.h"
#include "compose/textblocksdialog.h"
#include "records/fieldnoteslist.h"
#include "records/logtypes.h"
#include "settings/desktopkeyring.h"
#include "settings/passwordkeeper.h"
#include "settings/settingsstore.h"
#include "shell/draftsupload.h"
#include "shell/editcommands.h"
#include "shell/editorpanel.h"
#include "shell/fieldnotesview.h"
#include "shell/filecommands.h"
#include "shell/infodialog.h"
#include "shell/newfieldnotedialog.h"
#include "shell/noteseditors.h"
#include "shell/notesgroup.h"
#include "shell/recovery.h"
#include "shell/settingsdialog.h"
#include "shell/settingswriter.h"
#include "shell/statuspanels.h"
#include "shell/windowgeometry.h"
#include "shell/windowtitle.h"
#include "site/linklabel.h"
#include "site/webarea.h"
#include "support/applicationfolder.h"
#include "timezones/homezone.h"
#include "timezones/localtime.h"
#include "ui/fonts.h"
#include "ui/hints.h"
#include "ui/icons.h"
#include "ui/scaling.h"
#include "ui/textcolour.h"
#include "ui/userdialogs.h"
#include "update/updateoffer.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The list and password keeper come from the initializer list, so every helper made in the body
// can take them by reference.
MainWindow::MainWindow(SettingsStore &settings, QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_list(new FieldNotesList(this)),
      m_password(new PasswordKeeper(settings, MakeKeyring(), this))
{
    setObjectName(QStringLiteral("mainWindow"));
    ShowTitle();
    setFont(Tahoma(18));
    setMinimumSize(Scaled(734), Scaled(734));

    // Actions come first: the menus and toolbar only place them, and CreateActions also makes
    // m_edit, which CreateMenus and CreateTextEditors use.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    listView = new FieldNotesView(*m_list);
    // Looking for a plugged-in device costs a moment: once the first frame is drawn.
    connect(this, &MainWindow::firstFrameDrawn, listView, &FieldNotesView::NameDeviceInHint);
    connect(this, &MainWindow::firstFrameDrawn, m_password, &PasswordKeeper::MoveIntoKeyring);
    connect(listView, &FieldNotesView::rowsChosen, this, &MainWindow::onListClicked);

    // The user shares the room between the list and the lower area, and there between the
    // editor panel and the text editors.
    auto *mainSplitter = new QSplitter(Qt::Vertical);
    mainSplitter->setObjectName(QStringLiteral("mainSplitter"));
    mainSplitter->addWidget(listView);
    // CreateLowerArea makes m_editorPanel, m_editors, m_webArea and m_splLower; all the wiring
    // below depends on them.
    mainSplitter->addWidget(CreateLowerArea());
    setCentralWidget(mainSplitter);
    // Sooner, reading the dictionary slows the engine's start and the window's answers.
    connect(this, &MainWindow::firstFrameDrawn, m_editors,
            [this] { QTimer::singleShot(500, m_editors, &NotesEditors::StartSpelling); });
    // Needs both splitters and the list view, so it can only follow the layout.
    m_geometry = new WindowGeometry(*this, *mainSplitter, *m_splLower, *listView);

    // Must exist before WireFileCommands, WireWebArea and WireDraftsUpload, which connect their
    // messages to it. Panel 0 holds the date, panel 1 (bold) the update check, and panel 2 the
    // current file.
    statusPanels = new StatusPanels;
    statusPanels->SetBold(1, true);
    // Both signals carry a text, so one loop over the two signal pointers routes each to the
    // message area.
    for (const auto told : {&PasswordKeeper::keyringRefused, &PasswordKeeper::storeFailed})
        connect(m_password, told, statusPanels, [this](const QString &text) { statusPanels->ShowMessage(text); });
    statusBar()->addWidget(statusPanels, 1);
    statusBar()->setSizeGripEnabled(true);

    // countersChanged also drives ShowTitle (420) and UpdateDraftsCommand (1027).
    connect(m_list, &FieldNotesList::countersChanged, this, &MainWindow::ShowCounters);
    // Needs m_editors from the lower area, and must exist before WireFileCommands, which connects
    // to its restored signal.
    m_recovery = new RecoveryKeeper(*m_list, *m_editors, this);
    // Restored work is in no file yet, so ShowGrownList enables saving before it shows the list.
    connect(m_recovery, &RecoveryKeeper::restored, this, &MainWindow::ShowGrownList);
    // Told once in the status bar; the mark stays as long as no copy can be written.
    auto *noCopyMark = new QLabel(QStringLiteral("Keine Sicherungskopie!"));
    noCopyMark->setObjectName(QStringLiteral("noRecoveryCopyLabel"));
    noCopyMark->setStyleSheet(QStringLiteral("color: rgb(225, 0, 0); font-weight: bold;"));
    noCopyMark->hide();
    statusBar()->addPermanentWidget(noCopyMark);
    connect(m_recovery, &RecoveryKeeper::copyFailing, this, [this, noCopyMark](const QString &message) {
        statusPanels->ShowMessage(message);
        noCopyMark->setToolTip(message);
        noCopyMark->show();
    });
    connect(m_recovery, &RecoveryKeeper::copyWorksAgain, noCopyMark, &QWidget::hide);
    connect(m_list, &FieldNotesList::currentFileChanged, this, &MainWindow::ShowCurrentFile);
    connect(m_list, &FieldNotesList::countersChanged, this, &MainWindow::ShowTitle);
    connect(m_list, &FieldNotesList::modifiedChanged, this, &QWidget::setWindowModified);
    connect(m_list, &FieldNotesList::rowChecked, this, [this](int row) {
        // A tick renumbers the finds: the preview shows it, once, after whatever else the
        // click or key press does (a changed selection shows the preview itself).
        m_previewAfterCheck = true;
        // Runs after the current event is handled. If a selection change meanwhile ran
        // RebuildPreview, that cleared the flag (937), so the preview is built once, not twice.
        QTimer::singleShot(0, this, [this] {
            if (m_previewAfterCheck)
                RebuildPreview();
        });
        // Select, not ClearAndSelect: the ticked row joins the rows already selected.
        listView->selectionModel()->select(listView->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    });

    const QString applicationFolder = ApplicationFolder();
    // Both dialogs must exist before showPalette is connected (446) and before WireFileCommands,
    // whose callbacks read them.
    m_templatesDialog = new TemplatesDialog(m_settings, applicationFolder, this);
    m_textBlocksDialog = new TextBlocksDialog(m_settings, TextBlockFoldersFor(m_settings, applicationFolder),
                                               applicationFolder, this);
    WorkOutUserZoneAside(QDateTime::currentDateTime());
    m_newFieldNote = new NewFieldNoteDialog(this);
    // The palette, the information and the settings are made when first asked for.
    const auto showPalette = [this] {
        if (!m_smiliePalette)
            m_smiliePalette = new SmiliePalette(m_settings, ApplicationFolder(), this);
        m_smiliePalette->ShowPalette();
    };
    connect(m_textBlocksDialog, &TextBlocksDialog::smiliesRequested, this, showPalette);
    connect(m_editorPanel, &EditorPanel::smiliesRequested, this, showPalette);
    WireFileCommands();
    // The callback gathers, at write time, what the store does not hold itself: window geometry
    // and the running number of the list.
    m_settingsWriter = new SettingsWriter(
        m_settings,
        [this] {
            m_geometry->Take(m_settings);
            m_settings.SetInteger(Setting::lfdNummer, m_list->RunningNumber());
        },
        this);
    m_settingsWriter->WriteWhenClosed({m_templatesDialog, m_textBlocksDialog});
    connect(m_geometry, &WindowGeometry::changed, m_settingsWriter, &SettingsWriter::ShapeChanged);

    // The creation sequence: settings, numbers, recent files, the empty list, the labels.
    ApplySettings();
    // m_files comes from WireFileCommands (448); the menu and the toolbar drop-down get the same
    // recent files.
    m_files->SetRecentFileMenus(recentFilesMenu, recentFilesDropDown);
    signedInLabel->setText(QStringLiteral("Du bist nicht eingeloggt!"));
    ClearEditorPanel();
    webGroup->setTitle(QStringLiteral(" Web - Vorschau "));
    // Fills the loggable count label and the end number for the still-empty list.
    ShowCounters();
    // Uses previewButton, uploadPageButton and the sign-in actions made earlier, and connects to
    // statusPanels.
    WireWebArea();
    WireDraftsUpload();

    // Ticks every 1000 ms into showClock.
    clockTimer = new QTimer(this);
    clockTimer->setObjectName(QStringLiteral("clockTimer"));
    clockTimer->setInterval(1000);
    connect(clockTimer, &QTimer::timeout, this, &MainWindow::showClock);
    clockTimer->start();
    // Panel 0 starts with today's date in the system's short format.
    statusPanels->SetText(0, QStringLiteral("  ") +
                               QLocale::system().toString(m_clock().date(), QLocale::ShortFormat));

    // The search setting is read through a lambda each time it is needed, so a change made in the
    // settings dialog applies without a new UpdateOffer.
    m_updates = new UpdateOffer(
        m_settings.Text(Setting::UpdateURL), [this] { return m_settings.IsOn(Setting::UpdateSuchen); }, this,
        [this] { CommitEdits(); });
    // The check's result fills panel 1, text and colour together.
    connect(m_updates, &UpdateOffer::checked, this, [this](const QString &text, const QColor &colour) {
        statusPanels->SetText(1, text);
        statusPanels->SetColour(1, colour);
    });
    connect(updateAction, &QAction::triggered, m_updates, &UpdateOffer::offerUpdate);
    // Without a server the command is off; its hint says why, and the Help menu shows tooltips on
    // disabled items (616).
    updateAction->setEnabled(m_updates->HasServer());
    if (!m_updates->HasServer())
        SetHint(updateAction, QStringLiteral("Kein Update-Server eingestellt (\"UpdateURL\" in Wendrix.conf)"));

    // The window starts with no file: list commands and saving off, and the list marked
    // unmodified.
    SetListCommandsEnabled(false);
    m_files->SetSaveEnabled(false);
    m_list->SetModified(false);
    m_edit->UpdateEditCommands();
}

MainWindow::~MainWindow()
{
    // Hiding the window while it goes away moves the focus, and a field or editor left then
    // reports it; this window must not hear it.
    delete m_edit;
    // The zone's thread must not outlive the window: Qt's zone data goes with the application.
    LocalTime::userZone();
    // The dialogs hide as they go: that is no change of the settings.
    delete m_settingsWriter;
    // The editor panel and editors are children of this window and are destroyed only after this
    // body. Disconnecting them first keeps their last signals from reaching slots of a window
    // already being torn down.
    disconnect(m_editorPanel, nullptr, this, nullptr);
    disconnect(m_editors, nullptr, this, nullptr);
}

void MainWindow::CreateActions()
{
    // Creates an action owned by the window, writes it into the caller's pointer and names it so
    // findChild can reach it.
    auto action = [this](QAction *&target, const char *name, const QString &caption) {
        target = new QAction(caption, this);
        target->setObjectName(QLatin1String(name));
        return target;
    };
    // The file and list commands: caption, hint, picture and what they run.
    auto command = [&](QAction *&target, const char *name, const QString &caption, const QString &hint,
                       const QIcon &icon, auto run) {
        action(target, name, caption);
        SetHint(target, hint);
        target->setIcon(icon);
        connect(target, &QAction::triggered, this, run);
    };
    command(openAction, "openAction", QStringLiteral("Ö&ffnen..."),
            QStringLiteral("Öffnen|Vorhandene Datei öffnen"),
            ThemeIcon("document-open", QStyle::SP_DialogOpenButton), &MainWindow::openWorkingFile);
    command(saveAction, "saveAction", QStringLiteral("&Speichern"), QStringLiteral("Speichern"),
            ThemeIcon("document-save", QStyle::SP_DialogSaveButton), &MainWindow::save);
    command(saveAsAction, "saveAsAction", QStringLiteral("Speichern &unter..."),
            QStringLiteral("Speichern unter|Aktive Datei unter einem neuen Namen speichern"),
            ThemeIcon("document-save-as", QStyle::SP_DriveFDIcon), &MainWindow::saveAs);
    command(closeAction, "closeAction", QStringLiteral("S&chließen"), QStringLiteral("Datei schließen"),
            ThemeIcon("document-close", QStyle::SP_DialogCloseButton), &MainWindow::closeList);
    command(importAction, "importAction", QStringLiteral("&Import GC_visits ..."),
            QStringLiteral("Importiere geocache_visits.txt"),
            ThemeIcon("document-import", QStyle::SP_ArrowDown), &MainWindow::importVisitsFile);
    command(exportAction, "exportAction", QStringLiteral("&Export UploadGC ..."),
            QStringLiteral("Exportiere GCUploadNotes"), ThemeIcon("document-export", QStyle::SP_ArrowUp),
            &MainWindow::exportUploadFile);
    command(exportOpencachingAction, "exportOpencachingAction", QStringLiteral("Export für &Opencaching ..."),
            QStringLiteral("Exportiere die Feldnotizen für opencaching.de"), QIcon(),
            &MainWindow::exportOpencachingFile);
    command(exitAction, "exitAction", QStringLiteral("&Beenden"), QStringLiteral("Beenden|Anwendung beenden"),
            ThemeIcon("application-exit", QStyle::SP_TitleBarCloseButton), &QWidget::close);
    command(resortAction, "resortButton", QStringLiteral("Neu sortieren"),
            QStringLiteral("Neu sortieren"), ThemeIcon("view-refresh", QStyle::SP_BrowserReload),
            &MainWindow::resort);
    openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Made before CreateMenus, which places its edit actions, and before CreateTextEditors, which
    // shares them with the editors.
    m_edit = new EditCommands(this);

    action(settingsAction, "settingsAction", QStringLiteral("&Einstellungen..."));
    connect(settingsAction, &QAction::triggered, this, &MainWindow::showSettings);
    action(signInAction, "signInAction", QStringLiteral("&Einloggen..."));
    signInAction->setIcon(ThemeIcon("network-connect", QStyle::SP_DialogYesButton));
    SetHint(signInAction, QStringLiteral("Einloggen"));
    action(signOutAction, "signOutAction", QStringLiteral("&Ausloggen..."));
    signOutAction->setIcon(ThemeIcon("network-disconnect", QStyle::SP_DialogNoButton));
    SetHint(signOutAction, QStringLiteral("Ausloggen"));
    // UpdateDraftsCommand turns it on only while signed in, not busy, and with marked logs.
    action(m_uploadDraftsAction, "uploadDraftsAction", QStringLiteral("Entwürfe &hochladen"));
    SetHint(m_uploadDraftsAction,
            QStringLiteral("Die markierten GC-Logs als Entwürfe zu geocaching.com hochladen (nach dem Einloggen)"));
    m_uploadDraftsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    m_uploadDraftsAction->setEnabled(false);
    connect(m_uploadDraftsAction, &QAction::triggered, this, &MainWindow::uploadDrafts);
    action(numberGeneratorAction, "numberGeneratorAction", QStringLiteral("&Zahlengenerator"));
    action(updateAction, "updateAction", QStringLiteral("&Update..."));
    action(makerSiteAction, "makerSiteAction", QStringLiteral("&KIRROW Website"));
    action(infoAction, "infoAction", QStringLiteral("&Info"));
    connect(infoAction, &QAction::triggered, this, &MainWindow::showInfo);
    // Signing in waits for the site's start page; the number generator never had a function.
    signInAction->setEnabled(false);
    signOutAction->setEnabled(false);
    numberGeneratorAction->setEnabled(false);
    // Read once: changing MakerURL later does not enable or disable the item.
    makerSiteAction->setEnabled(!m_settings.Text(Setting::MakerURL).isEmpty());
}

void MainWindow::CreateMenus()
{
    QMenuBar *bar = menuBar();
    QFont menuFont(QStringLiteral("Segoe UI"));
    menuFont.setStyleHint(QFont::SansSerif);
    menuFont.setPixelSize(Scaled(15));
    bar->setFont(menuFont);

    QMenu *datei = bar->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("fileMenu"));
    datei->addAction(openAction);
    recentFilesMenu = datei->addMenu(QStringLiteral("&Zuletzt verwendet"));
    recentFilesMenu->setObjectName(QStringLiteral("recentFilesMenu"));
    datei->addSeparator();
    datei->addAction(saveAction);
    datei->addAction(saveAsAction);
    datei->addAction(closeAction);
    datei->addSeparator();
    datei->addAction(importAction);
    datei->addAction(exportAction);
    datei->addAction(exportOpencachingAction);
    datei->addSeparator();
    datei->addAction(exitAction);

    QMenu *bearbeiten = bar->addMenu(QStringLiteral("Be&arbeiten"));
    bearbeiten->setObjectName(QStringLiteral("editMenu"));
    // The same actions are handed to the text editors at 761.
    bearbeiten->addActions(m_edit->EditActions());
    bearbeiten->addSeparator();
    bearbeiten->addAction(m_edit->SelectAll());
    // The edit commands' enabled state is refreshed each time the menu opens.
    connect(bearbeiten, &QMenu::aboutToShow, m_edit, &EditCommands::UpdateEditCommands);

    bar->addMenu(QStringLiteral("&Optionen"))->addAction(settingsAction);
    QMenu *extras = bar->addMenu(QStringLiteral("&Extras"));
    extras->addActions({signInAction, signOutAction, m_uploadDraftsAction, numberGeneratorAction});
    QMenu *hilfe = bar->addMenu(QStringLiteral("&Hilfe"));
    // A disabled item cannot be highlighted, so only a tooltip can say why it is off.
    extras->setToolTipsVisible(true);
    hilfe->setToolTipsVisible(true);
    hilfe->addAction(updateAction);
    hilfe->addSeparator();
    hilfe->addAction(makerSiteAction);
    hilfe->addSeparator();
    hilfe->addAction(infoAction);

    signedInLabel = new QLabel;
    signedInLabel->setObjectName(QStringLiteral("signedInLabel"));
    signedInLabel->setFont(Tahoma(15, true));
    SetTextColour(signedInLabel, QColor(225, 0, 0));
    // The 12 pixels added to the minimum width cover the 6-pixel right margin set here.
    signedInLabel->setContentsMargins(0, 0, 6, 0);
    // The menu bar sizes its corner once: room for the longest of the texts.
    signedInLabel->setMinimumWidth(
        signedInLabel->fontMetrics().horizontalAdvance(QStringLiteral("Du bist nicht eingeloggt !")) + 12);
    signedInLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->setCornerWidget(signedInLabel, Qt::TopRightCorner);
}

void MainWindow::CreateToolBar()
{
    QToolBar *tools = addToolBar(QStringLiteral("Werkzeuge"));
    tools->setObjectName(QStringLiteral("toolBar"));
    tools->setMovable(false);
    tools->setIconSize(QSize(16, 16));
    // The tooltip goes on the generated button, not the action, so the action keeps its own hint
    // for the status panels.
    auto add = [tools](QAction *action, const char *name, const QString &hint) {
        tools->addAction(action);
        QWidget *widget = tools->widgetForAction(action);
        widget->setObjectName(QLatin1String(name));
        widget->setToolTip(hint);
    };
    add(importAction, "importToolButton", QStringLiteral("Importiere geocache_visits.txt"));
    add(exportAction, "exportToolButton", QStringLiteral("Exportiere GCUploadNotes"));
    tools->addSeparator();

    // Clicking runs openAction; the arrow opens recentFilesDropDown, which m_files fills (461).
    auto *open = new QToolButton;
    open->setObjectName(QStringLiteral("openToolButton"));
    open->setDefaultAction(openAction);
    open->setToolTip(QStringLiteral("Öffnen"));
    recentFilesDropDown = new QMenu(open);
    recentFilesDropDown->setObjectName(QStringLiteral("recentFilesDropDown"));
    open->setMenu(recentFilesDropDown);
    open->setPopupMode(QToolButton::MenuButtonPopup);
    tools->addWidget(open);
    add(saveAction, "saveToolButton", QStringLiteral("Speichern"));
    add(saveAsAction, "saveAsToolButton", QStringLiteral("Speichern unter"));
    add(closeAction, "closeToolButton", QStringLiteral("Datei schließen"));
    tools->addSeparator();
    add(resortAction, "resortToolButton", QStringLiteral("Neu sortieren"));
    tools->addSeparator();
    add(signInAction, "signInToolButton", QStringLiteral("Einloggen"));
    add(signOutAction, "signOutToolButton", QStringLiteral("Ausloggen"));
    tools->addSeparator();
    add(exitAction, "exitToolButton", QStringLiteral("Beenden"));

    // The expanding spacer pushes the loggable count label to the far right of the toolbar.
    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    loggableCountLabel = new QLabel;
    loggableCountLabel->setObjectName(QStringLiteral("loggableCountLabel"));
    loggableCountLabel->setFont(Tahoma(18));
    SetTextColour(loggableCountLabel, Qt::red);
    loggableCountLabel->setToolTip(QStringLiteral("Anzahl logbarer Caches"));
    tools->addWidget(loggableCountLabel);
}

QWidget *MainWindow::CreateLowerArea()
{
    auto *lowerPanel = new QWidget;
    lowerPanel->setObjectName(QStringLiteral("lowerPanel"));
    auto *layout = new QHBoxLayout(lowerPanel);
    layout->setContentsMargins(Scaled(4), Scaled(4), Scaled(4), Scaled(4));
    m_splLower = new QSplitter(Qt::Horizontal);
    m_splLower->setObjectName(QStringLiteral("lowerSplitter"));
    // The panel is made before the text editors, because CreateTextEditors looks up the panel's
    // line edits (765).
    m_splLower->addWidget(CreateEditorPanel());
    // Page 0 holds the editors and page 1 the web group. Callers switch pages with
    // setCurrentWidget, never by index.
    m_rightSide = new QStackedWidget;
    m_rightSide->setObjectName(QStringLiteral("m_rightSide"));
    m_rightSide->addWidget(CreateTextEditors());
    m_rightSide->addWidget(CreateWebGroup());
    m_splLower->addWidget(m_rightSide);
    layout->addWidget(m_splLower);

    // Tab goes through the panel's fields, the type box, the notes group, "GC+" and "GC-",
    // then the editors on the right.
    QList<QWidget *> order;
    // Found by object name among the lower panel's descendants, so these names must match the
    // widgets made by EditorPanel and NotesGroup.
    for (const char *name :
         {"logTypeBox", "textBlocksButton", "templatesButton", "writeHeaderButton", "writeFooterButton",
          "editorsButton", "previewButton", "siteButton", "uploadPageButton", "addButton", "removeButton"})
        order << lowerPanel->findChild<QWidget *>(QLatin1String(name));
    order << m_editors->Header() << m_editors->Notes() << m_editors->Footer();
    // Links neighbours: the 11 named widgets plus 3 editors give 14 entries and 13 setTabOrder
    // calls.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    return lowerPanel;
}

QWidget *MainWindow::CreateEditorPanel()
{
    auto *left = new QWidget;
    auto *layout = new QVBoxLayout(left);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel works on the list by reference; its add, remove, close and preview requests come
    // back here as signals.
    m_editorPanel = new EditorPanel(*m_list);
    connect(m_editorPanel, &EditorPanel::addRequested, this, &MainWindow::addFieldNote);
    connect(m_editorPanel, &EditorPanel::removeRequested, this, &MainWindow::removeFieldNote);
    connect(m_editorPanel, &EditorPanel::updateCloseRequested, this, &MainWindow::updateAndClose);
    connect(m_editorPanel, &EditorPanel::previewRequested, this, &MainWindow::RebuildPreview);
    layout->addWidget(m_editorPanel);

    auto *notes = new NotesGroup;
    // Kept so WireWebArea can enable them: previewButton from htmlEnabled, uploadPageButton from
    // the sign-in test.
    previewButton = notes->HtmlButton();
    uploadPageButton = notes->UploadButton();
    m_draftsButton = notes->DraftsButton();
    // The drafts button mirrors the drafts action's enabled state and runs it when clicked.
    m_draftsButton->setDefaultAction(m_uploadDraftsAction);
    connect(notes, &NotesGroup::writeHeaderRequested, this, &MainWindow::writeHeaderIntoAll);
    connect(notes, &NotesGroup::writeFooterRequested, this, &MainWindow::writeFooterIntoAll);
    connect(notes, &NotesGroup::textBlocksRequested, this, [this] {
        m_textBlocksDialog->show();
        m_textBlocksDialog->raise();
        m_textBlocksDialog->activateWindow();
    });
    // What the templates dialog changed shows in the preview as soon as it is closed.
    connect(notes, &NotesGroup::templatesRequested, this, [this] {
        m_templatesDialog->exec();
        RebuildPreview();
    });
    connect(notes, &NotesGroup::editorsRequested, this, [this] {
        // Focus goes back to the list so Space and the arrow keys keep working on it.
        m_rightSide->setCurrentWidget(editorsGroup);
        listView->setFocus();
    });
    connect(notes, &NotesGroup::previewRequested, this, &MainWindow::showPreview);
    connect(notes, &NotesGroup::siteRequested, this, &MainWindow::showSite);
    connect(notes, &NotesGroup::uploadRequested, this, [this] {
        m_webArea->openUploadPage();
        listView->setFocus();
    });
    connect(notes, &NotesGroup::uploadPageOutsideRequested, this,
            [this] { m_webArea->OpenUploadPageOutside(); });
    layout->addWidget(notes);
    layout->addStretch();
    return left;
}

QWidget *MainWindow::CreateTextEditors()
{
    // Also stored as editorsGroup, the stack page that editorsRequested selects.
    m_editors = new NotesEditors(*m_list);
    editorsGroup = m_editors;
    m_editors->SetEditActions(m_edit->EditActions());
    connect(m_editors, &NotesEditors::previewRequested, this, &MainWindow::RebuildPreview);
    // m_edit is told about each of the three text editors and each line edit of the panel.
    for (LogTextEditor *text : {m_editors->Header(), m_editors->Notes(), m_editors->Footer()})
        m_edit->Follow(text);
    for (QLineEdit *field : m_editorPanel->findChildren<QLineEdit *>())
        m_edit->Follow(field);
    return editorsGroup;
}

QWidget *MainWindow::CreateWebGroup()
{
    webGroup = new QGroupBox;
    webGroup->setObjectName(QStringLiteral("webGroup"));
    auto *layout = new QVBoxLayout(webGroup);
    auto *top = new QHBoxLayout;
    top->addStretch();
    auto *ignore = new QCheckBox(QStringLiteral("Ingnoriere Log"));
    ignore->setObjectName(QStringLiteral("ignoreLogsBox"));
    // Starts ticked; its state is read only when the web area asks through the lambda at 783.
    ignore->setChecked(true);
    top->addWidget(ignore);
    layout->addLayout(top);
    // Made inside CreateLowerArea, so it exists before WireWebArea, WireDraftsUpload and the
    // drafts callbacks need it.
    m_webArea = new WebArea(m_settings, *m_password, ApplicationFolder());
    // Both inputs are lambdas: the web area gets the last upload file and the box's state at
    // upload time, not now.
    m_webArea->SetUploadInputs([this] { return LastUploadFile(); }, [ignore] { return ignore->isChecked(); });
    layout->addWidget(m_webArea, 1);
    return webGroup;
}

void MainWindow::ApplySettings()
{
    m_geometry->Apply(m_settings);
    m_list->SetTypeFilter(m_settings.GetTypeFilter());
    // Restored here and written back by the settings writer's callback (453).
    m_list->SetRunningNumber(m_settings.Integer(Setting::lfdNummer));
    ShowEndNumber(m_list->EndNumber());
}

void MainWindow::EndSession()
{
    // Typed text goes into the list first, so the recovery copy and IsModified include it.
    CommitEdits();
    m_settingsWriter->Write(SettingsWriter::Report::Never);
    // Nobody is there to answer the save question: the work waits in the recovery copy.
    if (m_list->IsModified())
        m_recovery->WriteNow();
    else
        m_recovery->Discard();
    // Set before close(), so closeEvent accepts at once without asking the user.
    m_sessionEnding = true;
    m_password->Settle(2000);
    close();
}

QStringList MainWindow::LoadStartupFiles()
{
    return m_templatesDialog->Load() + m_textBlocksDialog->Load();
}

TemplateTexts MainWindow::Templates() const
{
    return m_templatesDialog->Templates();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_sessionEnding) {
        event->accept();
        return;
    }
    // QuitAllowed decides whether unsaved work lets the window close; false keeps it open.
    if (!m_files->QuitAllowed()) {
        event->ignore();
        return;
    }
    // Always, unlike Never in EndSession: on a normal quit the user is there to be told of a
    // failed write.
    m_settingsWriter->Write(SettingsWriter::Report::Always);
    // A clean quit: what was not saved was given up.
    m_recovery->Discard();
    m_password->Settle(2000);
    event->accept();
}

void MainWindow::ShowGrownList()
{
    m_files->SetSaveEnabled(true);
    ShowFilledList();
}

void MainWindow::ShowFilledList()
{
    // An empty opened list leaves the editor panel as it was.
    if (m_list->Count() > 0)
        m_editorPanel->Enable();
    ShowCurrentFile();
    SetListCommandsEnabled(true);
    ShowEndNumber(m_list->EndNumber());
    SelectFirstRow();
    // The keys go to the list: Space ticks, the arrows walk it.
    listView->setFocus();
}

void MainWindow::WireFileCommands()
{
    // The callbacks let file commands commit edits, find the first selected row, read the
    // templates and current header and footer, and run the new field note dialog. The last counts
    // as success only when that dialog returns Added.
    m_files = new FileCommands(*m_list, m_settings, this,
                               {[this] { CommitEdits(); }, [this] { return listView->FirstSelectedRow(); },
                                [this] { return Templates(); },
                                [this] { return m_textBlocksDialog->CurrentHeader(); },
                                [this] { return m_textBlocksDialog->CurrentFooter(); },
                                [this](FieldNotesList &list, const TypeFilter &filter) {
                                    return m_newFieldNote->AddTo(list, filter) == NewFieldNoteDialog::Added;
                                }},
                               this);
    connect(m_files, &FileCommands::saveEnabled, saveAction, &QAction::setEnabled);
    connect(m_files, &FileCommands::listFilled, this, &MainWindow::ShowFilledList);
    // Work taken back after a crash shows what went out, as an opened file does.
    connect(m_recovery, &RecoveryKeeper::restored, m_files, &FileCommands::ShowWhatWasExported);
    // A closed list empties the panel, turns list commands off and shows the web area's empty-list
    // page.
    connect(m_files, &FileCommands::listClosed, this, [this] {
        ClearEditorPanel();
        SetListCommandsEnabled(false);
        ShowCounters();
        webGroup->setTitle(QStringLiteral(" Web - Vorschau : "));
        m_webArea->ShowEmptyListPage();
    });
    connect(m_files, &FileCommands::rowsRewritten, this, &MainWindow::SelectFirstRow);
    connect(m_files, &FileCommands::endNumberShown, this, &MainWindow::ShowEndNumber);
    connect(m_files, &FileCommands::message, statusPanels, &StatusPanels::ShowMessage);
    connect(m_files, &FileCommands::listFocusRequested, listView, [this] { listView->setFocus(); });
}

// Emits firstFrameDrawn and starts the web area, both from the first paint only, because the flag
// is never reset.
bool MainWindow::event(QEvent *event)
{
    // The browser engine is heavy: it starts once the window has been painted.
    if (event->type() == QEvent::Paint && !m_webAreaStarting) {
        m_webAreaStarting = true;
        // Queued with 0 ms: the signal's handlers run after painting, ahead of the web area's
        // start 20 ms later.
        QTimer::singleShot(0, this, &MainWindow::firstFrameDrawn);
        QTimer::singleShot(20, m_webArea, &WebArea::StartInTurns);
    }
    // The main window's own handling would show the tip in place of the three panels.
    if (event->type() == QEvent::StatusTip) {
        statusPanels->SetHint(static_cast<QStatusTipEvent *>(event)->tip());
        // Consumed here, so QMainWindow never replaces the panels with the tip.
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::ShowSelection()
{
    // -1 when nothing is selected; the panel and editors get -1 too, but no preview is built.
    const int first = listView->FirstSelectedRow();
    m_editorPanel->ShowEntry(first);
    m_editors->ShowEntry(first);
    if (first >= 0)
        RebuildPreview();
}

void MainWindow::SelectFirstRow()
{
    // Kept to tell whether the select below changed anything.
    const QItemSelection before = listView->selectionModel()->selection();
    if (m_list->Count() > 0) {
        listView->selectionModel()->select(listView->model()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The view's own setCurrentIndex would read a held Ctrl key as "toggle the row".
        listView->selectionModel()->setCurrentIndex(listView->model()->index(0, 0),
                                                     QItemSelectionModel::NoUpdate);
    }
    // A changed selection has shown itself.
    if (listView->selectionModel()->selection() == before)
        ShowSelection();
}

void MainWindow::ClearEditorPanel()
{
    m_editorPanel->Clear();
    m_editors->ShowEntry(-1);
}

// Panel first, then editors; callers run this before anything reads the list, such as preview,
// settings or export.
void MainWindow::CommitEdits()
{
    m_editorPanel->CommitEdits();
    m_editors->CommitEdits();
}

void MainWindow::RebuildPreview()
{
    // Cleared first, so a pending tick preview (426) does not build the same page again.
    m_previewAfterCheck = false;
    const int row = listView->FirstSelectedRow();
    if (row < 0)
        return;
    // The group's title names the cache code of the first selected entry.
    webGroup->setTitle(PreviewCaption(m_list->Entry(row).cacheCode()));
    m_webArea->ShowPreview(*m_list, row, Templates());
}

void MainWindow::showPreview()
{
    // Commits first, so the preview shows what was just typed.
    CommitEdits();
    m_rightSide->setCurrentWidget(webGroup);
    if (m_list->Count() > 0)
        RebuildPreview();
    else
        m_webArea->ShowEmptyListPage();
    listView->setFocus();
}

void MainWindow::showSite()
{
    m_rightSide->setCurrentWidget(webGroup);
    // The site is shown by signing in afresh, then keys go back to the list.
    m_webArea->SignInAfresh();
    listView->setFocus();
}

void MainWindow::WireWebArea()
{
    connect(m_webArea, &WebArea::loginEnabled, signInAction, &QAction::setEnabled);
    connect(m_webArea, &WebArea::logoutEnabled, signOutAction, &QAction::setEnabled);
    connect(m_webArea, &WebArea::htmlEnabled, previewButton, &QToolButton::setEnabled);
    // One test result sets the label's text and colour (green when signed in, red otherwise) and
    // enables the upload page button.
    connect(m_webArea, &WebArea::signedInTested, this, [this](bool signedIn) {
        signedInLabel->setText(signedIn ? QStringLiteral("Du bist eingeloggt !")
                                      : QStringLiteral("Du bist nicht eingeloggt !"));
        SetTextColour(signedInLabel, signedIn ? QColor(0, 128, 0) : QColor(225, 0, 0));
        uploadPageButton->setEnabled(signedIn);
    });
    connect(m_webArea, &WebArea::guidance, statusPanels, &StatusPanels::ShowMessage);
    connect(signInAction, &QAction::triggered, m_webArea, &WebArea::signIn);
    connect(signOutAction, &QAction::triggered, m_webArea, &WebArea::signOut);
    connect(makerSiteAction, &QAction::triggered, m_webArea, &WebArea::OpenMakerOutside);
    // The cache code label turns into a link when it exists. The code is read from cacheCodeEdit
    // at click time, so it is always the shown entry's.
    if (auto *code = m_editorPanel->findChild<QLabel *>(QStringLiteral("cacheCodeLabel"))) {
        new LinkLabel(code, QColor(255, 0, 0), [this] {
            m_webArea->OpenShortLinkOutside(
                m_editorPanel->findChild<QLineEdit *>(QStringLiteral("cacheCodeEdit"))->text());
        });
    }
}

namespace {

// On X11 a line edit takes Ctrl+U for itself (it clears the line): the command's key would
// then empty the field being typed in, and nothing would go up. The window's commands come
// first.
class CommandKeysFirst final : public QObject
{
public:
    // Only the actions given here get their keys ahead of the fields.
    CommandKeysFirst(QList<QAction *> actions, QObject *parent) : QObject(parent), m_actions(std::move(actions)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            // Compared with each action's whole shortcut: only the exact combination, Ctrl+U here,
            // counts; Ctrl+Shift+U passes to the field.
            const QKeyCombination pressed = static_cast<QKeyEvent *>(event)->keyCombination();
            for (const QAction *action : m_actions) {
                if (action->shortcut() == QKeySequence(pressed))
                    return true; // not taken by the field: the shortcut runs
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QAction *> m_actions;
};

} // namespace

void MainWindow::WireDraftsUpload()
{
    // Owned by the window; only the drafts action's key is put first.
    auto *keysFirst = new CommandKeysFirst({m_uploadDraftsAction}, this);
    // Only line edits that are children at this moment get the filter; fields created later do
    // not.
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->installEventFilter(keysFirst);
    // The callbacks let the upload commit edits, read the templates and find the export folder.
    m_draftsUpload = new DraftsUpload(*m_list, this,
                                      {[this] { CommitEdits(); }, [this] { return Templates(); },
                                       [this] { return m_files->ExportFolder(); }},
                                      this);
    connect(m_draftsUpload, &DraftsUpload::message, statusPanels, &StatusPanels::ShowMessage);
    // Recomputed on every change that can flip one of its three conditions: busy state, sign-in,
    // or the list's rows and data.
    connect(m_draftsUpload, &DraftsUpload::busyChanged, this, &MainWindow::UpdateDraftsCommand);
    connect(m_webArea, &WebArea::signedInChanged, this, &MainWindow::UpdateDraftsCommand);
    connect(m_list, &FieldNotesList::countersChanged, this, &MainWindow::UpdateDraftsCommand);
    connect(m_list, &FieldNotesList::dataChanged, this, &MainWindow::UpdateDraftsCommand);
    connect(m_list, &FieldNotesList::modelReset, this, &MainWindow::UpdateDraftsCommand);
    connect(m_list, &FieldNotesList::rowsRemoved, this, &MainWindow::UpdateDraftsCommand);
    connect(m_list, &FieldNotesList::rowsInserted, this, &MainWindow::UpdateDraftsCommand);
}

void MainWindow::UpdateDraftsCommand()
{
    // All three must hold: signed in, no upload running, and at least one marked log.
    m_uploadDraftsAction->setEnabled(m_webArea->SignedIn() && !m_draftsUpload->Busy() &&
                                     DraftsUpload::HasMarkedLogs(*m_list));
}

void MainWindow::uploadDrafts()
{
    // A shortcut reaches here even while the command is off.
    UpdateDraftsCommand();
    // Drafts() may give nothing; then nothing starts, even with the command enabled.
    if (!m_uploadDraftsAction->isEnabled() || !m_webArea->Drafts())
        return;
    m_draftsUpload->Start(*m_webArea->Drafts());
}

void MainWindow::ShowCounters()
{
    // Padded with a space each side: 5 loggable caches show as " 5 ".
    loggableCountLabel->setText(QStringLiteral(" %1 ").arg(m_list->LoggableCount()));
    ShowEndNumber(m_list->EndNumber());
}

void MainWindow::ShowCurrentFile()
{
    // Panel 2 shows the current file's path; the title follows.
    statusPanels->SetText(2, m_list->CurrentFile());
    ShowTitle();
}

void MainWindow::ShowTitle()
{
    setWindowFilePath(m_list->CurrentFile());
    // The title is built from the file, its kind and the entry count, so ShowTitle also runs on
    // countersChanged (420).
    setWindowTitle(WindowTitleFor(m_list->CurrentFile(), m_list->CurrentKind(), m_list->Count()));
}

void MainWindow::showSettings()
{
    CommitEdits();
    // Made once and kept. Its filter changes go straight to the list, and it is registered with
    // the settings writer only on creation, so never twice.
    if (!m_settingsDialog) {
        m_settingsDialog = new SettingsDialog(m_settings, *m_password, this);
        connect(m_settingsDialog, &SettingsDialog::typeFilterChanged, m_list,
                &FieldNotesList::SetTypeFilter);
        m_settingsWriter->WriteWhenClosed({m_settingsDialog});
    }
    // Modal: the lines after it run once the dialog has closed.
    m_settingsDialog->exec();
    // The list always shows local times.
    if (auto *label = m_editorPanel->findChild<QLabel *>(QStringLiteral("localTimeLabel")))
        label->setText(QStringLiteral("Ortszeit"));
}

void MainWindow::showInfo()
{
    if (!m_infoDialog)
        m_infoDialog = new InfoDialog(m_settings, ApplicationFolder(), this);
    // A hidden dialog refreshes its figures in its showEvent. One already visible gets no new
    // showEvent from show(), so it is refreshed here instead.
    if (m_infoDialog->isVisible())
        m_infoDialog->FormActivate();
    m_infoDialog->show();
    m_infoDialog->raise();
    m_infoDialog->activateWindow();
}

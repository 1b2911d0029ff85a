#include "shell/mainwindow.h"

#include "compose/logtexteditor.h"
#include "compose/preview.h"
#include "compose/smiliepalette.h"
#include "compose/templates.h"
#include "compose/templatesdialog.h"
#include "compose/textblocksdialog.h"
#include "records/fieldnoteslist.h"
#include "records/filemessages.h"
#include "records/logtypes.h"
#include "shell/editorpanel.h"
#include "shell/fonts.h"
#include "shell/infodialog.h"
#include "shell/logtypeicons.h"
#include "shell/newfieldnotedialog.h"
#include "shell/noteseditors.h"
#include "shell/recentfiles.h"
#include "shell/recovery.h"
#include "shell/scaling.h"
#include "shell/settingsdialog.h"
#include "shell/settingsstore.h"
#include "shell/statuspanels.h"
#include "shell/userdialogs.h"
#include "site/linklabel.h"
#include "site/webarea.h"
#include "support/applicationfolder.h"
#include "update/updatedialog.h"
#include "update/versioncheck.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Long hints are written "short|long": the short one is the tooltip, the long one the
// status bar text.
void setHint(QAction *action, const QString &hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

QIcon themeIcon(const char *name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QLatin1String(name), QApplication::style()->standardIcon(fallback));
}

QPushButton *button(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TfrmWDXMain::TfrmWDXMain(SettingsStore &settings, QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_list(new FieldNotesList(this))
{
    setObjectName(QStringLiteral("frmWDXMain"));
    setWindowTitle(QStringLiteral("Wendrix"));
    setFont(Tahoma(18));
    setMinimumSize(Scaled(734), Scaled(734));

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateListView();

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView1, 1);
    layout->addWidget(CreateLowerArea());
    setCentralWidget(central);

    StatusBar1 = new StatusPanels;
    StatusBar1->SetBold(1, true);
    statusBar()->addWidget(StatusBar1, 1);
    statusBar()->setSizeGripEnabled(true);

    connect(m_list, &FieldNotesList::countersChanged, this, &TfrmWDXMain::ShowCounters);
    m_recovery = new RecoveryKeeper(*m_list, *m_editors, this);
    connect(m_recovery, &RecoveryKeeper::restored, this, &TfrmWDXMain::ShowGrownList);
    connect(m_list, &FieldNotesList::modifiedChanged, this, [this](bool modified) {
        if (modified)
            actSave->setEnabled(true);
    });
    connect(m_list, &FieldNotesList::currentFileChanged, this, &TfrmWDXMain::ShowCurrentFile);
    connect(m_list, &FieldNotesList::rowChecked, this, [this](int row) {
        // A tick renumbers the finds: the preview shows it, once, after whatever else the
        // click or key press does (a changed selection shows the preview itself).
        m_previewAfterCheck = true;
        QTimer::singleShot(0, this, [this] {
            if (m_previewAfterCheck)
                RebuildPreview();
        });
        ListView1->selectionModel()->select(ListView1->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    });
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (qobject_cast<QLineEdit *>(now) || qobject_cast<QPlainTextEdit *>(now))
            m_editTarget = now;
        else if (now)
            m_editTarget = nullptr;
        UpdateEditCommands();
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmWDXMain::UpdateEditCommands);

    const QString applicationFolder = ApplicationFolder();
    m_infoDialog = new TfrmInfo(m_settings, applicationFolder, this);
    m_templatesDialog = new TfrmVorlagen(m_settings, applicationFolder, this);
    m_textBlocksDialog = new TfrmTextbausteine(m_settings, TextBlockFoldersFor(m_settings, applicationFolder),
                                               applicationFolder, this);
    m_smiliePalette = new TfrmSmilies(m_settings, applicationFolder, this);
    // Works out the zone of the local time correction: before anything can be imported.
    m_settingsDialog = new TfrmEinstellungen(m_settings, this);
    connect(m_settingsDialog, &TfrmEinstellungen::typeFilterChanged, m_list, &FieldNotesList::SetTypeFilter);
    m_newFieldNote = new TfrmNeuGC(this);
    connect(m_textBlocksDialog, &TfrmTextbausteine::smiliesRequested, m_smiliePalette,
            &TfrmSmilies::ShowPalette);
    connect(m_editorPanel, &EditorPanel::smiliesRequested, m_smiliePalette, &TfrmSmilies::ShowPalette);

    // The creation sequence: settings, numbers, recent files, the empty list, the labels.
    ApplySettings();
    BuildRecentFileMenus();
    lblSignedIn->setText(QStringLiteral("Du bist nicht eingeloggt!"));
    ClearEditorPanel();
    gboxWebVorschau->setTitle(QStringLiteral(" Web - Vorschau "));
    ShowCounters();
    WireWebArea();

    tmrDatumZeit = new QTimer(this);
    tmrDatumZeit->setObjectName(QStringLiteral("tmrDatumZeit"));
    tmrDatumZeit->setInterval(1000);
    connect(tmrDatumZeit, &QTimer::timeout, this, &TfrmWDXMain::tmrDatumZeitTimer);
    tmrDatumZeit->start();
    StatusBar1->SetText(0, QStringLiteral("  ") +
                               QLocale::system().toString(m_clock().date(), QLocale::ShortFormat));

    Update_Timer = new QTimer(this);
    Update_Timer->setObjectName(QStringLiteral("Update_Timer"));
    Update_Timer->setSingleShot(true);
    Update_Timer->setInterval(1000);
    connect(Update_Timer, &QTimer::timeout, this, &TfrmWDXMain::Update_TimerTimer);
    // The version check and the updater need an update server; without one nothing is
    // looked for or fetched.
    const bool updateServer = IsUpdateServer(m_settings.Text(Setting::UpdateURL));
    if (m_settings.IsOn(Setting::UpdateSuchen) && updateServer)
        Update_Timer->start();
    actUpdate->setEnabled(updateServer);
    if (!updateServer)
        setHint(actUpdate, QStringLiteral("Kein Update-Server eingestellt (\"UpdateURL\" in Wendrix.conf)"));
    tmrUpdDL = new QTimer(this);
    tmrUpdDL->setObjectName(QStringLiteral("tmrUpdDL"));
    tmrUpdDL->setSingleShot(true);
    tmrUpdDL->setInterval(1000);
    connect(tmrUpdDL, &QTimer::timeout, this, &TfrmWDXMain::tmrUpdDLTimer);
    m_updateDialog =
        new TfrmUpdDL(m_settings.Text(Setting::UpdateURL), QStringLiteral(WENDRIX_VERSION), this);

    SetListCommandsEnabled(false);
    actSave->setEnabled(false);
    m_list->SetModified(false);
    UpdateEditCommands();
}

TfrmWDXMain::~TfrmWDXMain()
{
    // Hiding the window while it goes away moves the focus, and a field or editor left then
    // reports it; this window must not hear it.
    disconnect(m_focusConnection);
    disconnect(m_editorPanel, nullptr, this, nullptr);
    disconnect(m_editors, nullptr, this, nullptr);
    if (m_updateThread) {
        m_updateThread->requestInterruption();
        m_updateThread->wait();
    }
}

void TfrmWDXMain::Update_TimerTimer()
{
    Update_Timer->stop();
    m_updateThread = new TUpdateThread(m_settings.Text(Setting::UpdateURL), QStringLiteral(WENDRIX_VERSION),
                                       UpdateDownloadFolder(), 15000, this);
    connect(m_updateThread, &TUpdateThread::checked, this, &TfrmWDXMain::ShowVersionCheck);
    m_updateThread->start();
}

void TfrmWDXMain::ShowVersionCheck(const ServerVersion &version)
{
    m_serverVersion = version;
    m_updateDialog->SetCheck(version);
    const ResultDisplay shown =
        StatusPanelDisplay(version.result, QStringLiteral(WENDRIX_VERSION), version.file.serverVersion);
    StatusBar1->SetText(1, shown.text);
    StatusBar1->SetColour(1, QColor(QRgb(shown.rgb)));
    // Once per run: a dialog that came back after every repaint could never be put away.
    if (version.result == CheckResult::Greater && m_settings.IsOn(Setting::UpdateSuchen))
        tmrUpdDL->start();
}

void TfrmWDXMain::tmrUpdDLTimer()
{
    CommitEdits();
    tmrUpdDL->stop();
    if (m_serverVersion.result == CheckResult::Greater)
        m_updateDialog->exec();
}

void TfrmWDXMain::actUpdateExecute()
{
    CommitEdits();
    m_updateDialog->exec();
}

void TfrmWDXMain::CreateActions()
{
    auto action = [this](QAction *&target, const char *name, const QString &caption) {
        target = new QAction(caption, this);
        target->setObjectName(QLatin1String(name));
        return target;
    };
    // The file and list commands: caption, hint, picture and what they run.
    auto command = [&](QAction *&target, const char *name, const QString &caption, const QString &hint,
                       const QIcon &icon, auto run) {
        action(target, name, caption);
        setHint(target, hint);
        target->setIcon(icon);
        connect(target, &QAction::triggered, this, run);
    };
    command(FileOpen1, "FileOpen1", QStringLiteral("Ö&ffnen..."),
            QStringLiteral("Öffnen|Vorhandene Datei öffnen"),
            themeIcon("document-open", QStyle::SP_DialogOpenButton), &TfrmWDXMain::FileOpen1Execute);
    command(actSave, "actSave", QStringLiteral("&Speichern"), QStringLiteral("Speichern"),
            themeIcon("document-save", QStyle::SP_DialogSaveButton), &TfrmWDXMain::actSaveExecute);
    command(FileSaveAs1, "FileSaveAs1", QStringLiteral("Speichern &unter..."),
            QStringLiteral("Speichern unter|Aktive Datei unter einem neuen Namen speichern"),
            themeIcon("document-save-as", QStyle::SP_DriveFDIcon), &TfrmWDXMain::FileSaveAs1Execute);
    command(actClose, "actClose", QStringLiteral("S&chließen"), QStringLiteral("Datei schließen"),
            themeIcon("document-close", QStyle::SP_DialogCloseButton), &TfrmWDXMain::actCloseExecute);
    command(actImportGCvisits, "actImportGCvisits", QStringLiteral("&Import GC_visits ..."),
            QStringLiteral("Importiere geocache_visits.txt"),
            themeIcon("document-import", QStyle::SP_ArrowDown), &TfrmWDXMain::actImportGCvisitsExecute);
    command(actExportUploadGC, "actExportUploadGC", QStringLiteral("&Export UploadGC ..."),
            QStringLiteral("Exportiere GCUploadNotes"), themeIcon("document-export", QStyle::SP_ArrowUp),
            &TfrmWDXMain::actExportUploadGCExecute);
    command(FileExit1, "FileExit1", QStringLiteral("&Beenden"), QStringLiteral("Beenden|Anwendung beenden"),
            themeIcon("application-exit", QStyle::SP_TitleBarCloseButton), &QWidget::close);
    command(actAktualisieren, "tbtnAktualisieren", QStringLiteral("Neu sortieren"),
            QStringLiteral("Neu sortieren"), themeIcon("view-refresh", QStyle::SP_BrowserReload),
            &TfrmWDXMain::tbtnAktualisierenClick);
    FileOpen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    FileExit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Edit commands work on the text field that has the focus.
    action(EditCut1, "EditCut1", QStringLiteral("&Ausschneiden"));
    EditCut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    setHint(EditCut1, QStringLiteral("Ausschneiden|Markiertes Objekt in die Zwischenablage verschieben"));
    action(EditCopy1, "EditCopy1", QStringLiteral("&Kopieren"));
    EditCopy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    setHint(EditCopy1, QStringLiteral("Kopieren|Markiertes Objekt in die Zwischenablage kopieren"));
    action(EditPaste1, "EditPaste1", QStringLiteral("&Einfügen"));
    EditPaste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    setHint(EditPaste1, QStringLiteral("Einfügen|Inhalt der Zwischenablage einfügen"));
    action(EditDelete1, "EditDelete1", QStringLiteral("&Löschen"));
    EditDelete1->setShortcut(QKeySequence(Qt::Key_Delete));
    setHint(EditDelete1, QStringLiteral("Löschen|Auswahl löschen"));
    action(EditSelectAll1, "EditSelectAll1", QStringLiteral("Alles &markieren"));
    EditSelectAll1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    setHint(EditSelectAll1, QStringLiteral("Alles markieren|Markiert das gesamte Dokument"));
    for (QAction *edit : {EditCut1, EditCopy1, EditPaste1, EditDelete1, EditSelectAll1})
        edit->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    auto onTarget = [this](auto lineEditCall, auto textEditCall) {
        return [this, lineEditCall, textEditCall] {
            if (auto *line = qobject_cast<QLineEdit *>(m_editTarget.data()))
                lineEditCall(line);
            else if (auto *text = qobject_cast<QPlainTextEdit *>(m_editTarget.data()))
                textEditCall(text);
            UpdateEditCommands();
        };
    };
    connect(EditCut1, &QAction::triggered, this,
            onTarget([](QLineEdit *e) { e->cut(); }, [](QPlainTextEdit *e) { e->cut(); }));
    connect(EditCopy1, &QAction::triggered, this,
            onTarget([](QLineEdit *e) { e->copy(); }, [](QPlainTextEdit *e) { e->copy(); }));
    connect(EditPaste1, &QAction::triggered, this,
            onTarget([](QLineEdit *e) { e->paste(); }, [](QPlainTextEdit *e) { e->paste(); }));
    connect(EditDelete1, &QAction::triggered, this,
            onTarget([](QLineEdit *e) { e->del(); },
                     [](QPlainTextEdit *e) { e->textCursor().removeSelectedText(); }));
    connect(EditSelectAll1, &QAction::triggered, this,
            onTarget([](QLineEdit *e) { e->selectAll(); }, [](QPlainTextEdit *e) { e->selectAll(); }));

    action(actEinstellungen, "actEinstellungen", QStringLiteral("&Einstellungen..."));
    connect(actEinstellungen, &QAction::triggered, this, &TfrmWDXMain::actEinstellungenExecute);
    action(actLogin, "actLogin", QStringLiteral("&Einloggen..."));
    actLogin->setIcon(themeIcon("network-connect", QStyle::SP_DialogYesButton));
    setHint(actLogin, QStringLiteral("Einloggen"));
    action(actLogout, "actLogout", QStringLiteral("&Ausloggen..."));
    actLogout->setIcon(themeIcon("network-disconnect", QStyle::SP_DialogNoButton));
    setHint(actLogout, QStringLiteral("Ausloggen"));
    action(actZahlenGen, "actZahlenGen", QStringLiteral("&Zahlengenerator"));
    action(actUpdate, "actUpdate", QStringLiteral("&Update..."));
    connect(actUpdate, &QAction::triggered, this, &TfrmWDXMain::actUpdateExecute);
    action(actKirrowWebsite, "actKirrowWebsite", QStringLiteral("&KIRROW Website"));
    action(actInfo, "actInfo", QStringLiteral("&Info"));
    connect(actInfo, &QAction::triggered, this, &TfrmWDXMain::actInfoExecute);
    // Signing in waits for the site's start page; the number generator never had a function.
    actLogin->setEnabled(false);
    actLogout->setEnabled(false);
    actZahlenGen->setEnabled(false);
    actKirrowWebsite->setEnabled(!m_settings.Text(Setting::MakerURL).isEmpty());
}

void TfrmWDXMain::CreateMenus()
{
    QMenuBar *bar = menuBar();
    QFont menuFont(QStringLiteral("Segoe UI"));
    menuFont.setStyleHint(QFont::SansSerif);
    menuFont.setPixelSize(Scaled(15));
    bar->setFont(menuFont);

    QMenu *datei = bar->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("mnuDatei"));
    datei->addAction(FileOpen1);
    mnuZuletztVerwendet = datei->addMenu(QStringLiteral("&Zuletzt verwendet"));
    mnuZuletztVerwendet->setObjectName(QStringLiteral("mnuZuletztVerwendet"));
    datei->addSeparator();
    datei->addAction(actSave);
    datei->addAction(FileSaveAs1);
    datei->addAction(actClose);
    datei->addSeparator();
    datei->addAction(actImportGCvisits);
    datei->addAction(actExportUploadGC);
    datei->addSeparator();
    datei->addAction(FileExit1);

    QMenu *bearbeiten = bar->addMenu(QStringLiteral("Be&arbeiten"));
    bearbeiten->setObjectName(QStringLiteral("mnuBearbeiten"));
    bearbeiten->addActions({EditCut1, EditCopy1, EditPaste1, EditDelete1});
    bearbeiten->addSeparator();
    bearbeiten->addAction(EditSelectAll1);
    connect(bearbeiten, &QMenu::aboutToShow, this, &TfrmWDXMain::UpdateEditCommands);

    bar->addMenu(QStringLiteral("&Optionen"))->addAction(actEinstellungen);
    QMenu *extras = bar->addMenu(QStringLiteral("&Extras"));
    extras->addActions({actLogin, actLogout, actZahlenGen});
    QMenu *hilfe = bar->addMenu(QStringLiteral("&Hilfe"));
    // A disabled item cannot be highlighted, so only a tooltip can say why it is off.
    hilfe->setToolTipsVisible(true);
    hilfe->addAction(actUpdate);
    hilfe->addSeparator();
    hilfe->addAction(actKirrowWebsite);
    hilfe->addSeparator();
    hilfe->addAction(actInfo);

    lblSignedIn = new QLabel;
    lblSignedIn->setObjectName(QStringLiteral("lblSignedIn"));
    lblSignedIn->setFont(Tahoma(15, true));
    lblSignedIn->setStyleSheet(QStringLiteral("color: rgb(225, 0, 0); padding-right: 6px;"));
    lblSignedIn->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->setCornerWidget(lblSignedIn, Qt::TopRightCorner);
}

void TfrmWDXMain::CreateToolBar()
{
    QToolBar *tools = addToolBar(QStringLiteral("Werkzeuge"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setMovable(false);
    tools->setIconSize(QSize(16, 16));
    auto add = [tools](QAction *action, const char *name, const QString &hint) {
        tools->addAction(action);
        QWidget *widget = tools->widgetForAction(action);
        widget->setObjectName(QLatin1String(name));
        widget->setToolTip(hint);
    };
    add(actImportGCvisits, "tbtnImportGC", QStringLiteral("Importiere geocache_visits.txt"));
    add(actExportUploadGC, "tbtnExportGCUploadNotes", QStringLiteral("Exportiere GCUploadNotes"));
    tools->addSeparator();

    auto *open = new QToolButton;
    open->setObjectName(QStringLiteral("ToolButton1"));
    open->setDefaultAction(FileOpen1);
    open->setToolTip(QStringLiteral("Öffnen"));
    popMRU = new QMenu(open);
    popMRU->setObjectName(QStringLiteral("popMRU"));
    open->setMenu(popMRU);
    open->setPopupMode(QToolButton::MenuButtonPopup);
    tools->addWidget(open);
    add(actSave, "ToolButton4", QStringLiteral("Speichern"));
    add(FileSaveAs1, "tbSaveAs", QStringLiteral("Speichern unter"));
    add(actClose, "ToolButton7", QStringLiteral("Datei schließen"));
    tools->addSeparator();
    add(actAktualisieren, "tbtnAktualisieren_button", QStringLiteral("Neu sortieren"));
    tools->addSeparator();
    add(actLogin, "ToolButton5", QStringLiteral("Einloggen"));
    add(actLogout, "ToolButton9", QStringLiteral("Ausloggen"));
    tools->addSeparator();
    add(FileExit1, "ToolButton3", QStringLiteral("Beenden"));

    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    lblAnzLogCaches = new QLabel;
    lblAnzLogCaches->setObjectName(QStringLiteral("lblAnzLogCaches"));
    lblAnzLogCaches->setFont(Tahoma(18));
    lblAnzLogCaches->setStyleSheet(QStringLiteral("color: red;"));
    lblAnzLogCaches->setToolTip(QStringLiteral("Anzahl logbarer Caches"));
    tools->addWidget(lblAnzLogCaches);
}

void TfrmWDXMain::CreateListView()
{
    ListView1 = new QTableView;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    auto *viewModel = new FieldNotesViewModel(this);
    viewModel->setSourceModel(m_list);
    ListView1->setModel(viewModel);
    ListView1->setFont(Tahoma(15));
    ListView1->setShowGrid(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setWordWrap(false);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->verticalHeader()->hide();
    // One height for every row keeps a list of thousands of visits quick to show.
    ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListView1->verticalHeader()->setDefaultSectionSize(std::max(20, ListView1->fontMetrics().height() + 6));
    ListView1->horizontalHeader()->setMinimumSectionSize(Scaled(10));
    ListView1->horizontalHeader()->setStretchLastSection(true);
    ListView1->horizontalHeader()->setHighlightSections(false);
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmWDXMain::ListView1Click);
    // A click that changed the selection has shown it already; only a click on the row that
    // was selected shows it again (one preview, one error box).
    ListView1->viewport()->installEventFilter(this);
    connect(ListView1, &QAbstractItemView::clicked, this, [this] {
        if (ListView1->selectionModel()->selection() == m_selectionBeforePress)
            ListView1Click();
    });
}

QWidget *TfrmWDXMain::CreateLowerArea()
{
    auto *pnlMain = new QWidget;
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setFixedHeight(Scaled(383));
    auto *layout = new QHBoxLayout(pnlMain);
    layout->setContentsMargins(Scaled(4), Scaled(4), Scaled(4), Scaled(4));
    layout->addWidget(CreateEditorPanel());
    m_rightSide = new QStackedWidget;
    m_rightSide->setObjectName(QStringLiteral("m_rightSide"));
    m_rightSide->addWidget(CreateTextEditors());
    m_rightSide->addWidget(CreateWebGroup());
    layout->addWidget(m_rightSide, 1);

    // Tab goes through the panel's fields, the type box, the notes group, "GC+" and "GC-",
    // then the editors on the right.
    QList<QWidget *> order;
    for (const char *name :
         {"cboxTyp", "bbtnTextbausteine", "bbtnTemplates", "bbtnWriteHeader", "bbtnWriteFooter",
          "sbtnGCAnsicht", "sbtnHTML", "sbtnWeb", "sbtnUpFN", "bbtnGCplus", "bbtnGCminus"})
        order << pnlMain->findChild<QWidget *>(QLatin1String(name));
    order << m_editors->Header() << m_editors->Notes() << m_editors->Footer();
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    return pnlMain;
}

QWidget *TfrmWDXMain::CreateEditorPanel()
{
    auto *left = new QWidget;
    auto *layout = new QVBoxLayout(left);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editorPanel = new EditorPanel(*m_list);
    connect(m_editorPanel, &EditorPanel::addRequested, this, &TfrmWDXMain::bbtnGCplusClick);
    connect(m_editorPanel, &EditorPanel::removeRequested, this, &TfrmWDXMain::bbtnGCminusClick);
    connect(m_editorPanel, &EditorPanel::updateCloseRequested, this, &TfrmWDXMain::bbtnUpdateClick);
    connect(m_editorPanel, &EditorPanel::previewRequested, this, &TfrmWDXMain::RebuildPreview);
    layout->addWidget(m_editorPanel);

    auto *notes = new QGroupBox(QStringLiteral(" Notes "));
    notes->setObjectName(QStringLiteral("gboxNotes"));
    auto *notesLayout = new QGridLayout(notes);
    auto *writeHeader = button("bbtnWriteHeader", QStringLiteral("Kopf schreiben"));
    auto *writeFooter = button("bbtnWriteFooter", QStringLiteral("Fuß schreiben"));
    connect(writeHeader, &QPushButton::clicked, this, &TfrmWDXMain::bbtnWriteHeaderClick);
    connect(writeFooter, &QPushButton::clicked, this, &TfrmWDXMain::bbtnWriteFooterClick);
    auto *textBlocks = button("bbtnTextbausteine", QStringLiteral("Textbausteine"));
    auto *templates = button("bbtnTemplates", QStringLiteral("Vorlagen"));
    connect(textBlocks, &QPushButton::clicked, this, [this] {
        m_textBlocksDialog->show();
        m_textBlocksDialog->raise();
        m_textBlocksDialog->activateWindow();
    });
    // What the templates dialog changed shows in the preview as soon as it is closed.
    connect(templates, &QPushButton::clicked, this, [this] {
        m_templatesDialog->exec();
        RebuildPreview();
    });
    notesLayout->addWidget(textBlocks, 0, 0);
    notesLayout->addWidget(templates, 0, 1);
    notesLayout->addWidget(writeHeader, 1, 0);
    notesLayout->addWidget(writeFooter, 1, 1);
    // Of the four view buttons exactly one is down: the text editors, the preview, the site.
    m_viewButtons = new QButtonGroup(this);
    auto viewButton = [this](const char *name, const QString &caption, const QIcon &icon) {
        auto *b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setIcon(icon);
        b->setCheckable(true);
        b->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        m_viewButtons->addButton(b);
        return b;
    };
    auto *sbtnGCAnsicht = viewButton("sbtnGCAnsicht", QString(),
                                     themeIcon("accessories-text-editor", QStyle::SP_FileDialogDetailedView));
    sbtnGCAnsicht->setToolTip(QStringLiteral("Kopf, Notes und Fuß bearbeiten"));
    sbtnHTML = viewButton("sbtnHTML", QStringLiteral("HTML"), QIcon());
    sbtnHTML->setToolTip(QStringLiteral("Web-Vorschau des Logs"));
    auto *sbtnWeb =
        viewButton("sbtnWeb", QString(), themeIcon("internet-web-browser", QStyle::SP_ComputerIcon));
    sbtnWeb->setToolTip(QStringLiteral("geocaching.com"));
    sbtnUpFN = viewButton("sbtnUpFN", QStringLiteral("Upload Fieldnotes"), QIcon());
    sbtnUpFN->setEnabled(false);
    sbtnGCAnsicht->setChecked(true);
    connect(sbtnGCAnsicht, &QToolButton::clicked, this, [this] {
        m_rightSide->setCurrentWidget(gboxRTF);
        ListView1->setFocus();
    });
    connect(sbtnHTML, &QToolButton::clicked, this, &TfrmWDXMain::sbtnHTMLClick);
    connect(sbtnWeb, &QToolButton::clicked, this, &TfrmWDXMain::sbtnWebClick);
    connect(sbtnUpFN, &QToolButton::clicked, this, [this] {
        m_webArea->sbtnUpFNClick();
        ListView1->setFocus();
    });
    auto *views = new QHBoxLayout;
    for (QAbstractButton *b : m_viewButtons->buttons())
        views->addWidget(b);
    views->addStretch();
    notesLayout->addLayout(views, 2, 0, 1, 2);
    auto *lblFieldnotes = new QLabel(QStringLiteral("Fieldnotes"));
    lblFieldnotes->setObjectName(QStringLiteral("lblFieldnotes"));
    lblFieldnotes->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    notesLayout->addWidget(lblFieldnotes, 3, 0);
    new LinkLabel(lblFieldnotes, QColor(0, 0, 255), [this] { m_webArea->OpenUploadPageOutside(); });
    layout->addWidget(notes);
    layout->addStretch();
    return left;
}

QWidget *TfrmWDXMain::CreateTextEditors()
{
    m_editors = new NotesEditors(*m_list);
    gboxRTF = m_editors;
    m_editors->SetEditActions({EditCut1, EditCopy1, EditPaste1, EditDelete1});
    connect(m_editors, &NotesEditors::previewRequested, this, &TfrmWDXMain::RebuildPreview);
    for (LogTextEditor *text : {m_editors->Header(), m_editors->Notes(), m_editors->Footer()}) {
        connect(text, &QPlainTextEdit::selectionChanged, this, &TfrmWDXMain::UpdateEditCommands);
        connect(text, &QPlainTextEdit::textChanged, this, &TfrmWDXMain::UpdateEditCommands);
    }
    for (QLineEdit *field : m_editorPanel->findChildren<QLineEdit *>()) {
        connect(field, &QLineEdit::selectionChanged, this, &TfrmWDXMain::UpdateEditCommands);
        connect(field, &QLineEdit::textChanged, this, &TfrmWDXMain::UpdateEditCommands);
    }
    return gboxRTF;
}

QWidget *TfrmWDXMain::CreateWebGroup()
{
    gboxWebVorschau = new QGroupBox;
    gboxWebVorschau->setObjectName(QStringLiteral("gboxWebVorschau"));
    auto *layout = new QVBoxLayout(gboxWebVorschau);
    auto *top = new QHBoxLayout;
    top->addStretch();
    auto *ignore = new QCheckBox(QStringLiteral("Ingnoriere Log"));
    ignore->setObjectName(QStringLiteral("cboxIgnoreLogs"));
    ignore->setChecked(true);
    top->addWidget(ignore);
    layout->addLayout(top);
    m_webArea = new WebArea(m_settings, ApplicationFolder());
    m_webArea->SetUploadInputs([this] { return m_lastUploadFile; }, [ignore] { return ignore->isChecked(); });
    layout->addWidget(m_webArea, 1);
    return gboxWebVorschau;
}

void TfrmWDXMain::ApplySettings()
{
    move(m_settings.Integer(Setting::Left), m_settings.Integer(Setting::Top));
    resize(m_settings.Integer(Setting::Width), m_settings.Integer(Setting::Height));
    QHeaderView *header = ListView1->horizontalHeader();
    const Setting widths[] = {Setting::LW_GCNummer, Setting::LW_GCDatum, Setting::LW_GCZeit,
                              Setting::LW_GCTyp, Setting::LW_GCNotes};
    // What the widest usual content of each column needs on a first run.
    const QString samples[] = {QStringLiteral("GC1ABCDE"), QStringLiteral("2016-09-25"),
                               QStringLiteral("00:00"), QStringLiteral("WebCam Photo taken")};
    const QFontMetrics metrics(ListView1->font());
    // The notes column always fills the rest: a stored width would make the list scroll
    // sideways whenever it scrolls down.
    for (int column = 0; column < FieldNotesList::ColNotes; ++column) {
        int width = m_settings.Integer(widths[column]);
        if (width == FitContentsWidth) {
            const int boxAndIcon =
                column == FieldNotesList::ColGCNummer ? 2 * ListView1->iconSize().width() + 16 : 0;
            const QString title = m_list->headerData(column, Qt::Horizontal).toString();
            width = std::max(metrics.horizontalAdvance(samples[column]) + boxAndIcon,
                             header->fontMetrics().horizontalAdvance(title)) +
                    16;
        }
        if (width >= 0)
            header->resizeSection(column, std::max(width, Scaled(10)));
    }
    m_list->SetTypeFilter(m_settings.GetTypeFilter());
    m_list->SetRunningNumber(m_settings.Integer(Setting::lfdNummer));
    ShowEndNumber(m_list->EndNumber());
}

void TfrmWDXMain::SaveSettings()
{
    m_settings.SetInteger(Setting::Left, x());
    m_settings.SetInteger(Setting::Top, y());
    m_settings.SetInteger(Setting::Width, width());
    m_settings.SetInteger(Setting::Height, height());
    const Setting widths[] = {Setting::LW_GCNummer, Setting::LW_GCDatum, Setting::LW_GCZeit,
                              Setting::LW_GCTyp};
    for (int column = 0; column < FieldNotesList::ColNotes; ++column)
        m_settings.SetInteger(widths[column], ListView1->horizontalHeader()->sectionSize(column));
    m_settings.SetInteger(Setting::LW_GCNotes, FillRemainingWidth);
    m_settings.SetInteger(Setting::lfdNummer, m_list->RunningNumber());
    const QString error = m_settings.SaveAtClose();
    if (!error.isEmpty())
        UserDialogs::Tell(this, UserDialogs::Kind::Error, error);
}

QStringList TfrmWDXMain::LoadStartupFiles()
{
    return m_templatesDialog->Load() + m_textBlocksDialog->Load();
}

TemplateTexts TfrmWDXMain::Templates() const
{
    return m_templatesDialog->Templates();
}

void TfrmWDXMain::closeEvent(QCloseEvent *event)
{
    CommitEdits();
    if (m_list->IsModified()) {
        const auto answer =
            UserDialogs::Ask(this, UserDialogs::Kind::Confirmation, SaveChangesQuestion(),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        // Only "Nein" gives the work up. Escape or the box's close button stay, and so does
        // a "Ja" whose save did not happen.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && Save() != SaveOutcome::Written)) {
            event->ignore();
            return;
        }
    }
    SaveSettings();
    // A clean quit: what was not saved was given up.
    m_recovery->Discard();
    event->accept();
}

bool TfrmWDXMain::OfferRecovery()
{
    return m_recovery->OfferRestore(this);
}

void TfrmWDXMain::ShowGrownList()
{
    if (m_list->Count() > 0)
        EnableEditorPanel();
    ShowCurrentFile();
    actSave->setEnabled(true);
    SetListCommandsEnabled(true);
    ShowEndNumber(m_list->EndNumber());
    SelectFirstRow();
}

bool TfrmWDXMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonPress)
        m_selectionBeforePress = ListView1->selectionModel()->selection();
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmWDXMain::event(QEvent *event)
{
    // The browser engine is heavy: it starts once the window has been painted.
    if (event->type() == QEvent::Paint && !m_webAreaStarting) {
        m_webAreaStarting = true;
        QTimer::singleShot(0, m_webArea, &WebArea::Start);
    }
    // The main window's own handling would show the tip in place of the three panels.
    if (event->type() == QEvent::StatusTip) {
        StatusBar1->SetHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmWDXMain::ListView1Click()
{
    ShowSelection();
}

int TfrmWDXMain::FirstSelectedRow() const
{
    // Rows come in the order they were selected; the panel always works on the topmost.
    const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex &row : rows)
        first = first < 0 ? row.row() : std::min(first, row.row());
    return first;
}

void TfrmWDXMain::ShowSelection()
{
    const int first = FirstSelectedRow();
    m_editorPanel->ShowEntry(first);
    m_editors->ShowEntry(first);
    if (first >= 0)
        RebuildPreview();
}

void TfrmWDXMain::SelectFirstRow()
{
    const QItemSelection before = ListView1->selectionModel()->selection();
    if (m_list->Count() > 0) {
        ListView1->selectionModel()->select(ListView1->model()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The view's own setCurrentIndex would read a held Ctrl key as "toggle the row".
        ListView1->selectionModel()->setCurrentIndex(ListView1->model()->index(0, 0),
                                                     QItemSelectionModel::NoUpdate);
    }
    // A changed selection has shown itself.
    if (ListView1->selectionModel()->selection() == before)
        ShowSelection();
}

void TfrmWDXMain::ClearEditorPanel()
{
    m_editorPanel->Clear();
    m_editors->ShowEntry(-1);
}

void TfrmWDXMain::EnableEditorPanel()
{
    m_editorPanel->Enable();
}

void TfrmWDXMain::CommitEdits()
{
    m_editorPanel->CommitEdits();
    m_editors->CommitEdits();
}

void TfrmWDXMain::RebuildPreview()
{
    m_previewAfterCheck = false;
    const int row = FirstSelectedRow();
    if (row < 0)
        return;
    gboxWebVorschau->setTitle(PreviewCaption(m_list->Entry(row).GetGCNummer()));
    m_webArea->ShowPreview(*m_list, row, Templates());
}

void TfrmWDXMain::sbtnHTMLClick()
{
    CommitEdits();
    m_rightSide->setCurrentWidget(gboxWebVorschau);
    if (m_list->Count() > 0)
        RebuildPreview();
    else
        m_webArea->ShowEmptyListPage();
    ListView1->setFocus();
}

void TfrmWDXMain::sbtnWebClick()
{
    m_rightSide->setCurrentWidget(gboxWebVorschau);
    m_webArea->SignInAfresh();
    ListView1->setFocus();
}

void TfrmWDXMain::WireWebArea()
{
    connect(m_webArea, &WebArea::loginEnabled, actLogin, &QAction::setEnabled);
    connect(m_webArea, &WebArea::logoutEnabled, actLogout, &QAction::setEnabled);
    connect(m_webArea, &WebArea::htmlEnabled, sbtnHTML, &QToolButton::setEnabled);
    connect(m_webArea, &WebArea::signedInTested, this, [this](bool signedIn) {
        lblSignedIn->setText(signedIn ? QStringLiteral("Du bist eingeloggt !")
                                      : QStringLiteral("Du bist nicht eingeloggt !"));
        lblSignedIn->setStyleSheet(signedIn ? QStringLiteral("color: rgb(0, 128, 0); padding-right: 6px;")
                                            : QStringLiteral("color: rgb(225, 0, 0); padding-right: 6px;"));
        sbtnUpFN->setEnabled(signedIn);
    });
    connect(m_webArea, &WebArea::guidance, StatusBar1, &StatusPanels::ShowMessage);
    connect(actLogin, &QAction::triggered, m_webArea, &WebArea::actLoginExecute);
    connect(actLogout, &QAction::triggered, m_webArea, &WebArea::actLogoutExecute);
    connect(actKirrowWebsite, &QAction::triggered, m_webArea, &WebArea::OpenMakerOutside);
    if (auto *code = m_editorPanel->findChild<QLabel *>(QStringLiteral("lblGCNr"))) {
        new LinkLabel(code, QColor(255, 0, 0), [this] {
            m_webArea->OpenShortLinkOutside(
                m_editorPanel->findChild<QLineEdit *>(QStringLiteral("edtGCNummer"))->text());
        });
    }
}

void TfrmWDXMain::SetListCommandsEnabled(bool enabled)
{
    for (QAction *action : {FileSaveAs1, actClose, actExportUploadGC, actAktualisieren})
        action->setEnabled(enabled);
}

void TfrmWDXMain::ShowCounters()
{
    lblAnzLogCaches->setText(QStringLiteral(" %1 ").arg(m_list->LoggableCount()));
    ShowEndNumber(m_list->EndNumber());
}

void TfrmWDXMain::ShowEndNumber(int endNumber)
{
    m_editorPanel->ShowEndNumber(endNumber);
}

void TfrmWDXMain::ShowCurrentFile()
{
    StatusBar1->SetText(2, m_list->CurrentFile());
}

void TfrmWDXMain::SetModified()
{
    m_list->SetModified(true);
    actSave->setEnabled(true);
}

void TfrmWDXMain::UpdateEditCommands()
{
    bool selection = false;
    bool text = false;
    bool writable = false;
    if (auto *line = qobject_cast<QLineEdit *>(m_editTarget.data())) {
        selection = line->hasSelectedText();
        text = !line->text().isEmpty();
        writable = !line->isReadOnly() && line->isEnabled();
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(m_editTarget.data())) {
        selection = edit->textCursor().hasSelection();
        text = !edit->document()->isEmpty();
        writable = !edit->isReadOnly() && edit->isEnabled();
    }
    const bool canPaste = writable && !QApplication::clipboard()->text().isEmpty();
    EditCut1->setEnabled(selection && writable);
    EditCopy1->setEnabled(selection);
    EditDelete1->setEnabled(selection && writable);
    EditPaste1->setEnabled(canPaste);
    EditSelectAll1->setEnabled(text);
}

void TfrmWDXMain::tmrDatumZeitTimer()
{
    const QLocale locale = QLocale::system();
    // The long time without the zone's name, as the date and time of a clock.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(u't');
    const QDateTime now = m_clock();
    StatusBar1->SetText(0, QStringLiteral("  ") + locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                               locale.toString(now.time(), timeFormat.trimmed()));
}

void TfrmWDXMain::actEinstellungenExecute()
{
    CommitEdits();
    m_settingsDialog->exec();
    // The list always shows local times.
    if (auto *label = m_editorPanel->findChild<QLabel *>(QStringLiteral("lblLocalTime")))
        label->setText(QStringLiteral("Ortszeit"));
}

void TfrmWDXMain::actInfoExecute()
{
    if (m_infoDialog->isVisible())
        m_infoDialog->FormActivate();
    m_infoDialog->show();
    m_infoDialog->raise();
    m_infoDialog->activateWindow();
}

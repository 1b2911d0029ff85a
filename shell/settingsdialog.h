#pragma once

#include "records/logtypes.h"

#include <QDateTime>
#include <QDialog>
#include <QTimeZone>

#include <array>
#include <functional>
#include <memory>

class PasswordKeeper;
class SettingsStore;
class FileNameLabel;
class ZoneTable;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The settings on four pages. Every change takes effect at once; what the sign-in needs (the
// user name, the password) is also stored at once, the password in the desktop's keyring
// where there is one. Its creation works out the time zone the local time correction uses,
// and shows the site password once it has been read.
class SettingsDialog final : public QDialog
{
    Q_OBJECT

public:
    // clock gives the moment the zone's offset and daylight saving time are taken at.
    SettingsDialog(SettingsStore &settings, PasswordKeeper &password, QWidget *parent = nullptr,
                      std::function<QDateTime()> clock = &QDateTime::currentDateTimeUtc);
    ~SettingsDialog() override;

    // Local time minus UTC in minutes, as it stood when the dialog was created; 0 when the
    // system's zone could not be told.
    int SiteOffset() const { return m_siteOffset; }
    QTimeZone HomeZone() const { return m_homeZone; }
    QString SitePassword() const { return m_sitePassword; }

    void FormActivate();
    void TreeView1Change(QTreeWidgetItem *node);
    void onSearchUpdatesClicked();
    void onUserNameLeft();
    void onPasswordLeft();
    void onEncryptPasswordClicked();
    void onShowPasswordClicked();
    void onOpacityEntered(QLineEdit *field);
    void onOpacityLeft(QLineEdit *field);
    void onTypeBoxClicked(int logType);
    void onBaseFolderChosen(int row);
    void chooseBaseFolder(int row);

signals:
    // A type switch changed: new entries are marked by these from now on.
    void typeFilterChanged(const TypeFilter &filter);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *CreateGeneralPage();
    QWidget *CreateTypesPage();
    QWidget *CreateTimePage();
    QWidget *CreateFoldersPage();
    void WorkOutSiteOffset();
    void LoadPassword();
    void StorePassword();
    void ShowPasswordPlace();
    // Runs the leave rule of field, as the focus moving away from it does.
    void LeaveField(QObject *field);

    SettingsStore &m_settings;
    PasswordKeeper &m_password;
    std::function<QDateTime()> m_clock;
    std::shared_ptr<const ZoneTable> RegTZ;
    QTimeZone m_homeZone;
    int m_siteOffset = 0;
    QString m_sitePassword;

    QTreeWidget *TreeView1 = nullptr;
    QStackedWidget *m_pages = nullptr;
    QGroupBox *generalGroup = nullptr;
    QGroupBox *displayGroup = nullptr;
    QGroupBox *timeGroup = nullptr;
    QGroupBox *foldersGroup = nullptr;

    QCheckBox *searchUpdatesBox = nullptr;
    QLabel *searchUpdatesLabel = nullptr;
    QLineEdit *userNameEdit = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QCheckBox *showPasswordBox = nullptr;
    QLabel *showPasswordLabel = nullptr;
    QCheckBox *encryptPasswordBox = nullptr;
    QLabel *encryptPasswordLabel = nullptr;
    QLabel *passwordPlaceLabel = nullptr;
    QLineEdit *opacityActiveEdit = nullptr;
    QLineEdit *opacityInactiveEdit = nullptr;

    std::array<QCheckBox *, LogTypeCount> m_typeBoxes{};
    QCheckBox *m_skipExportedBox = nullptr;

    QComboBox *localZoneBox = nullptr;
    QComboBox *currentZoneBox = nullptr;
    QLabel *summerTimeLabel = nullptr;
    QLabel *utcOffsetLabel = nullptr;

    std::array<QRadioButton *, 2> m_folderButtons{};
    std::array<FileNameLabel *, 2> m_folderLabels{};
};

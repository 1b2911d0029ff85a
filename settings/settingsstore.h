#pragma once

#include "records/logtypes.h"
#include "settings/settingslocation.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>

// Every value of the settings store; each is stored under its own name.
enum class Setting
{
    Left,
    Top,
    Width,
    Height,
    Update,
    UpdateSuchen,
    Template,
    PfadTextBausteinKopf,
    PfadTextBausteinFuss,
    TextBausteinKopf,
    TextBausteinFuss,
    TemplateDNF,
    TmpGCPfad,
    TmpGCPfad2,
    xTmpGCPfad,
    lfdNummer,
    LW_GCNummer,
    LW_GCDatum,
    LW_GCZeit,
    LW_GCTyp,
    LW_GCNotes,
    bFound,
    bDNF,
    bWriteNote,
    bNeedsArch,
    bNeedsMaint,
    bWillAttend,
    bAttended,
    bWebcam,
    W_SmilieAlphaBlend_Active,
    W_SmilieAlphaBlend_DeActive,
    Nickname,
    H_pnlMain,
    W_EditorPanel,
    bExportierteAuslassen,
    GCPW,
    GCPWCipher,
    SiteURL,
    ShortLinkURL,
    MakerURL,
    UpdateURL,
};

inline constexpr int SettingCount = static_cast<int>(Setting::UpdateURL) + 1;

// "LW_GCNotes" holding this lets the notes column fill the rest of the list's width.
inline constexpr int FillRemainingWidth = -1;
// A first run's code, date, time and type columns: as wide as their contents need.
inline constexpr int FitContentsWidth = -2;
// "H_pnlMain" and "W_EditorPanel" holding this: the lower area as it was designed.
inline constexpr int DesignedSize = -1;

// The value's name in the store, "lfdNummer" for Setting::lfdNummer.
QString SettingName(Setting setting);

// The settings that outlive a run, held in memory between "Load" at start-up and
// "SaveAtClose" when the main window closes. Switches are stored as 0 or 1 and read as on
// when not 0. Positions and sizes are kept as stored, in device-independent pixels.
class SettingsStore
{
public:
    // defaultBaseFolder stands in for a base folder the stored settings leave empty.
    explicit SettingsStore(const QString &defaultBaseFolder, SettingsLocation location = {});

    // Load main settings: the values of the close pass and the configuration values; a
    // value that is absent or of another kind keeps its default. On a first run (no value
    // in the group yet) everything keeps its default.
    void Load();

    int Integer(Setting setting) const;
    bool IsOn(Setting setting) const;
    QString Text(Setting setting) const;
    void SetInteger(Setting setting, int value);
    void SetOn(Setting setting, bool on);
    void SetText(Setting setting, const QString &text);

    // "bFound" to "bWebcam", in log type order.
    TypeFilter GetTypeFilter() const;
    void SetTypeFilter(const TypeFilter &filter);

    // Where the import, open and save dialogs start: "TmpGCPfad" when "xTmpGCPfad" is 1,
    // else "TmpGCPfad2".
    QString ActiveBaseFolder() const;

    // Where the settings and the recent files are kept.
    const SettingsLocation &Location() const { return m_location; }

    // Save main settings, in the order of SaveOrder(). Returns the German message to show
    // when the store refused them, else an empty string.
    QString SaveAtClose() const;
    static QList<Setting> SaveOrder();

    // Immediate writes from the settings dialog. Both take the value into memory; they
    // write only when the group exists already, and return the German message on failure.
    QString StoreUserName(const QString &nickname);
    QString StorePassword(const QString &plain, bool cipher);

    // The site password in plain text as stored now; *cipher tells whether it is kept
    // enciphered.
    QString LoadPassword(bool *cipher = nullptr) const;

private:
    void ResetToDefaults();

    QString m_defaultBaseFolder;
    SettingsLocation m_location;
    // An int for integers and switches, a QString for texts.
    std::array<QVariant, SettingCount> m_values;
};

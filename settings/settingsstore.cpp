/*
 * Keeps every setting in memory as a QVariant, reached through one table row per setting that
 * gives its stored name, kind, default and when it is written. Load resets to the defaults, then
 * reads every row but the password pair from the group, turning switches into 0 or 1 and giving
 * URLs a final slash. The getters and setters touch memory only. SaveAtClose writes the close-pass
 * rows in SaveOrder, while StoreUserName and StorePassword write their values at once; each write
 * ends in syncAndReport, which turns a refused write into a German message. LoadPassword reads the
 * password from the store, not from memory.
 */
#include "settings/settingsstore.h"

#include "support/passwordcipher.h"
#include "support/windows1252.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace {

enum class Kind
{
    Integer,
    Switch, // 0 or 1
    String,
    Url, // a string that ends with "/" unless it is empty
};

enum class Written
{
    AtClose,
    Immediately,
    Never, // configuration the user edits in the store itself
};

struct Row
{
    Setting id;
    const char *name;
    Kind kind;
    int number;           // default of an integer or a switch
    const char16_t *text; // default of a string
    // Chooses the pass: Load skips Immediately rows, SaveOrder takes only AtClose rows, and Never
    // rows are read but not written.
    Written written;
};

// The enum's value is the row's index; inEnumOrder checks this at compile time.
constexpr size_t indexOf(Setting setting)
{
    return static_cast<size_t>(setting);
}

// In reading order; the close pass writes the first 32 in the order of SaveOrder().
// Width and Height: the designed client area, 1114 x 764 at 120 dpi, in device-independent pixels.
constexpr std::array<Row, SettingCount> Table = {{
    {Setting::Left, "Left", Kind::Integer, 206, u"", Written::AtClose},
    {Setting::Top, "Top", Kind::Integer, 0, u"", Written::AtClose},
    {Setting::Width, "Width", Kind::Integer, 891, u"", Written::AtClose},
    {Setting::Height, "Height", Kind::Integer, 611, u"", Written::AtClose},
    {Setting::Update, "Update", Kind::Switch, 0, u"", Written::AtClose},
    {Setting::UpdateSuchen, "UpdateSuchen", Kind::Switch, 1, u"", Written::AtClose},
    {Setting::Template, "Template", Kind::String, 0, u"", Written::AtClose},
    {Setting::PfadTextBausteinKopf, "PfadTextBausteinKopf", Kind::String, 0, u"", Written::AtClose},
    {Setting::PfadTextBausteinFuss, "PfadTextBausteinFuss", Kind::String, 0, u"", Written::AtClose},
    {Setting::TextBausteinKopf, "TextBausteinKopf", Kind::String, 0, u"", Written::AtClose},
    {Setting::TextBausteinFuss, "TextBausteinFuss", Kind::String, 0, u"", Written::AtClose},
    {Setting::TemplateDNF, "TemplateDNF", Kind::String, 0, u"", Written::AtClose},
    {Setting::TmpGCPfad, "TmpGCPfad", Kind::String, 0, u"", Written::AtClose},
    {Setting::TmpGCPfad2, "TmpGCPfad2", Kind::String, 0, u"", Written::AtClose},
    {Setting::xTmpGCPfad, "xTmpGCPfad", Kind::Integer, 0, u"", Written::AtClose},
    {Setting::lfdNummer, "lfdNummer", Kind::Integer, 0, u"", Written::AtClose},
    {Setting::LW_GCNummer, "LW_GCNummer", Kind::Integer, FitContentsWidth, u"", Written::AtClose},
    {Setting::LW_GCDatum, "LW_GCDatum", Kind::Integer, FitContentsWidth, u"", Written::AtClose},
    {Setting::LW_GCZeit, "LW_GCZeit", Kind::Integer, FitContentsWidth, u"", Written::AtClose},
    {Setting::LW_GCTyp, "LW_GCTyp", Kind::Integer, FitContentsWidth, u"", Written::AtClose},
    {Setting::LW_GCNotes, "LW_GCNotes", Kind::Integer, FillRemainingWidth, u"", Written::AtClose},
    {Setting::bFound, "bFound", Kind::Switch, 1, u"", Written::AtClose},
    {Setting::bDNF, "bDNF", Kind::Switch, 1, u"", Written::AtClose},
    {Setting::bWriteNote, "bWriteNote", Kind::Switch, 1, u"", Written::AtClose},
    {Setting::bNeedsArch, "bNeedsArch", Kind::Switch, 1, u"", Written::AtClose},
    {Setting::bNeedsMaint, "bNeedsMaint", Kind::Switch, 1, u"", Written::AtClose},
    {Setting::bWillAttend, "bWillAttend", Kind::Switch, 1, u"", Written::AtClose},
    {Setting::bAttended, "bAttended", Kind::Switch, 1, u"", Written::AtClose},
    {Setting::bWebcam, "bWebcam", Kind::Switch, 1, u"", Written::AtClose},
    {Setting::W_SmilieAlphaBlend_Active, "W_SmilieAlphaBlend_Active", Kind::Integer, 255, u"",
     Written::AtClose},
    {Setting::W_SmilieAlphaBlend_DeActive, "W_SmilieAlphaBlend_DeActive", Kind::Integer, 160, u"",
     Written::AtClose},
    {Setting::Nickname, "Nickname", Kind::String, 0, u"", Written::AtClose},
    // The heights of the list's splitter and the widths of the lower area's; not in the
    // original store, so they come after its 32 values.
    {Setting::H_pnlMain, "H_pnlMain", Kind::Integer, DesignedSize, u"", Written::AtClose},
    {Setting::W_EditorPanel, "W_EditorPanel", Kind::Integer, DesignedSize, u"", Written::AtClose},
    // Visits the upload record holds as exported to geocaching.com come unmarked on import.
    {Setting::bExportierteAuslassen, "bExportierteAuslassen", Kind::Switch, 1, u"", Written::AtClose},
    {Setting::GCPW, "GCPW", Kind::String, 0, u"", Written::Immediately},
    {Setting::GCPWCipher, "GCPWCipher", Kind::Switch, 0, u"", Written::Immediately},
    {Setting::SiteURL, "SiteURL", Kind::Url, 0, u"https://www.geocaching.com/", Written::Never},
    {Setting::ShortLinkURL, "ShortLinkURL", Kind::Url, 0, u"https://coord.info/", Written::Never},
    {Setting::MakerURL, "MakerURL", Kind::Url, 0, u"", Written::Never},
    {Setting::UpdateURL, "UpdateURL", Kind::Url, 0, u"", Written::Never},
}};

// Lookups index the table by the enum; a row missing or out of place breaks them.
constexpr bool inEnumOrder()
{
    for (size_t i = 0; i < Table.size(); ++i) {
        if (indexOf(Table[i].id) != i)
            return false;
    }
    return true;
}
// Stops the build, not a run, when a setting is added to the enum without its row or when two rows
// are swapped.
static_assert(inEnumOrder(), "one row per setting, in the order of enum Setting");

const Row &rowOf(Setting setting)
{
    return Table[indexOf(setting)];
}

QString withFinalSlash(const QString &url)
{
    return url.isEmpty() || url.endsWith(u'/') ? url : url + u'/';
}

// The registry hands back numbers; an INI file keeps every value as text.
std::optional<int> storedNumber(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Int)
        return stored.toInt();
    // Any other type, including the invalid QVariant of an absent key, yields nothing. A text such
    // as "12" becomes 12, while "12a" or "" fail toInt and yield nothing.
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const int number = stored.toString().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QVariant defaultValue(const Row &row)
{
    if (row.kind == Kind::String || row.kind == Kind::Url)
        return QString::fromUtf16(row.text);
    return row.number;
}

// Nothing when the value is absent or stored as another kind: the setting keeps its default.
std::optional<QVariant> readValue(const QSettings &settings, const Row &row)
{
    // The name is looked up below the current group, so callers open the group first.
    const QVariant stored = settings.value(QLatin1String(row.name));
    switch (row.kind) {
    case Kind::Integer:
    case Kind::Switch: {
        const std::optional<int> number = storedNumber(stored);
        if (!number)
            return std::nullopt;
        // A switch stored as 5 or -1 becomes 1, and one stored as 0 stays 0; an integer keeps its
        // value as it is.
        return row.kind == Kind::Switch ? int(*number != 0) : *number;
    }
    case Kind::String:
    case Kind::Url:
        // A number stored where a text is expected is not converted, so the default stays.
        if (stored.typeId() != QMetaType::QString)
            return std::nullopt;
        return row.kind == Kind::Url ? withFinalSlash(stored.toString()) : stored.toString();
    }
    return std::nullopt;
}

QVariant readValueOrDefault(const QSettings &settings, const Row &row)
{
    return readValue(settings, row).value_or(defaultValue(row));
}

// Switches are 0 or 1 in memory already: SetOn and reading see to it.
void writeValue(QSettings &settings, const Row &row, const QVariant &value)
{
    settings.setValue(QLatin1String(row.name), value);
}

// QSettings writes when it syncs; only then does it know whether the store took the values.
QString syncAndReport(QSettings &settings, const SettingsLocation &location, Setting named)
{
    // Made private before the first write creates the file, and the file after it.
    KeepSettingsPrivate(settings, location);
    settings.sync();
    KeepSettingsPrivate(settings, location);
    // Only AccessError counts as refused; any other status returns an empty string.
    if (settings.status() != QSettings::AccessError)
        return QString();
    // Example: a refused close pass gives "Fehler beim Setzen der Daten für 'Left'", because
    // SaveAtClose passes the first setting of SaveOrder.
    return QStringLiteral("Fehler beim Setzen der Daten für '%1'").arg(SettingName(named));
}

} // namespace

QString SettingName(Setting setting)
{
    return QLatin1String(rowOf(setting).name);
}

SettingsStore::SettingsStore(const QString &defaultBaseFolder, SettingsLocation location)
    : m_defaultBaseFolder(defaultBaseFolder), m_location(std::move(location))
{
    // Every value holds its default from construction, so the getters work before Load and on a
    // first run.
    ResetToDefaults();
}

void SettingsStore::ResetToDefaults()
{
    // Also resets the password pair, which Load then skips, so it stays at these defaults in
    // memory.
    for (const Row &row : Table)
        m_values[indexOf(row.id)] = defaultValue(row);
}

void SettingsStore::Load()
{
    // Resetting first means a value removed from the store since an earlier Load falls back to its
    // default instead of keeping the old one.
    ResetToDefaults();
    const std::unique_ptr<QSettings> settings = OpenSettings(m_location);
    // Runs on every start, even a first run that reads nothing, so a store left readable by others
    // is made private at once.
    KeepSettingsPrivate(*settings, m_location);
    // First run: the folders stay empty too, so the file dialogs open where the system likes.
    if (!SettingsGroupExists(*settings))
        return;
    settings->beginGroup(SettingsGroup());
    for (const Row &row : Table) {
        // GCPW and GCPWCipher are not taken into memory here; LoadPassword reads them from the
        // store when asked.
        if (row.written == Written::Immediately)
            continue;
        m_values[indexOf(row.id)] = readValueOrDefault(*settings, row);
    }
    // A stored empty base folder falls back to defaultBaseFolder. Example: TmpGCPfad stored as ""
    // and TmpGCPfad2 as a path gives TmpGCPfad the default and leaves TmpGCPfad2 as stored.
    for (const Setting folder : {Setting::TmpGCPfad, Setting::TmpGCPfad2}) {
        if (Text(folder).isEmpty())
            SetText(folder, m_defaultBaseFolder);
    }
}

int SettingsStore::Integer(Setting setting) const
{
    // The kind checks act in debug builds only; in a release build toInt or toString converts
    // whatever the slot holds.
    Q_ASSERT(rowOf(setting).kind == Kind::Integer);
    return m_values[indexOf(setting)].toInt();
}

bool SettingsStore::IsOn(Setting setting) const
{
    Q_ASSERT(rowOf(setting).kind == Kind::Switch);
    return m_values[indexOf(setting)].toInt() != 0;
}

QString SettingsStore::Text(Setting setting) const
{
    Q_ASSERT(rowOf(setting).kind == Kind::String || rowOf(setting).kind == Kind::Url);
    return m_values[indexOf(setting)].toString();
}

void SettingsStore::SetInteger(Setting setting, int value)
{
    Q_ASSERT(rowOf(setting).kind == Kind::Integer);
    m_values[indexOf(setting)] = value;
}

void SettingsStore::SetOn(Setting setting, bool on)
{
    Q_ASSERT(rowOf(setting).kind == Kind::Switch);
    // Held as the int 1 or 0, not as a bool QVariant, so writeValue puts a number into the store.
    m_values[indexOf(setting)] = on ? 1 : 0;
}

void SettingsStore::SetText(Setting setting, const QString &text)
{
    const Kind kind = rowOf(setting).kind;
    Q_ASSERT(kind == Kind::String || kind == Kind::Url);
    // A URL set here gets its final slash just like one read from the store.
    m_values[indexOf(setting)] = kind == Kind::Url ? withFinalSlash(text) : text;
}

namespace {
// Position i holds the switch of log type i; GetTypeFilter and SetTypeFilter both depend on this
// order.
constexpr std::array<Setting, LogTypeCount> TypeSwitches = {
    Setting::bFound,      Setting::bDNF,        Setting::bWriteNote, Setting::bNeedsArch,
    Setting::bNeedsMaint, Setting::bWillAttend, Setting::bAttended,  Setting::bWebcam,
};
} // namespace

TypeFilter SettingsStore::GetTypeFilter() const
{
    TypeFilter filter;
    for (int i = 0; i < LogTypeCount; ++i)
        filter.setOn(i, IsOn(TypeSwitches[i]));
    return filter;
}

void SettingsStore::SetTypeFilter(const TypeFilter &filter)
{
    for (int i = 0; i < LogTypeCount; ++i)
        SetOn(TypeSwitches[i], filter.isOn(i));
}

QString SettingsStore::ActiveBaseFolder() const
{
    // Only the value 1 picks TmpGCPfad; the default 0, or any other number such as 2, picks
    // TmpGCPfad2.
    return Text(Integer(Setting::xTmpGCPfad) == 1 ? Setting::TmpGCPfad : Setting::TmpGCPfad2);
}

QList<Setting> SettingsStore::SaveOrder()
{
    // The window's position and size come first, then UpdateSuchen before Update, which is the
    // reverse of their order in the table.
    QList<Setting> order = {Setting::Left,   Setting::Top,          Setting::Width,
                            Setting::Height, Setting::UpdateSuchen, Setting::Update};
    // Appends every other AtClose row in table order. The contains check keeps the six above from
    // coming twice, so the list holds each of the 35 close-pass settings once.
    for (const Row &row : Table) {
        if (row.written == Written::AtClose && !order.contains(row.id))
            order << row.id;
    }
    return order;
}

QString SettingsStore::SaveAtClose() const
{
    const QList<Setting> order = SaveOrder();
    const std::unique_ptr<QSettings> settings = OpenSettings(m_location);
    settings->beginGroup(SettingsGroup());
    for (const Setting setting : order)
        writeValue(*settings, rowOf(setting), m_values[indexOf(setting)]);
    settings->endGroup();
    return syncAndReport(*settings, m_location, order.first());
}

QString SettingsStore::StoreUserName(const QString &nickname)
{
    SetText(Setting::Nickname, nickname);
    const std::unique_ptr<QSettings> settings = OpenSettings(m_location);
    // On a first run the group does not exist yet. Nothing is written and an empty string comes
    // back; the name waits in memory for the close pass, which writes Nickname.
    if (!SettingsGroupExists(*settings))
        return QString();
    settings->beginGroup(SettingsGroup());
    writeValue(*settings, rowOf(Setting::Nickname), m_values[indexOf(Setting::Nickname)]);
    settings->endGroup();
    return syncAndReport(*settings, m_location, Setting::Nickname);
}

QString SettingsStore::StorePassword(const QString &plain, bool cipher)
{
    bool fits = true;
    // fits turns false when some character has no Windows-1252 byte. A refusal then returns before
    // memory or the store change.
    const QByteArray bytes = Windows1252::encode(plain, &fits);
    // The cipher works on the code page's bytes: a character beyond it would come back as "?".
    if (cipher && !fits)
        return QStringLiteral("Das Passwort enthält Zeichen, die sich verschlüsselt nicht speichern lassen. "
                              "Es wurde nicht gespeichert.");
    // The cipher's bytes are carried as Latin-1 text, one character per byte, so toLatin1 in
    // LoadPassword gives the same bytes back. An unenciphered password is kept as typed, with any
    // character allowed.
    SetText(Setting::GCPW,
            cipher ? QString::fromLatin1(CryptoTools::EncryptText(bytes, CryptoTools::SitePasswordKey))
                   : plain);
    SetOn(Setting::GCPWCipher, cipher);
    const std::unique_ptr<QSettings> settings = OpenSettings(m_location);
    // Without the group, as on a first run, the pair is taken into memory only and an empty string
    // comes back.
    if (!SettingsGroupExists(*settings))
        return QString();
    settings->beginGroup(SettingsGroup());
    for (const Setting setting : {Setting::GCPW, Setting::GCPWCipher})
        writeValue(*settings, rowOf(setting), m_values[indexOf(setting)]);
    settings->endGroup();
    return syncAndReport(*settings, m_location, Setting::GCPW);
}

QString SettingsStore::LoadPassword(bool *cipher) const
{
    const std::unique_ptr<QSettings> settings = OpenSettings(m_location);
    // Reads the store each time. With no group or no values, both settings fall back to their
    // defaults, giving an empty, unenciphered password.
    settings->beginGroup(SettingsGroup());
    const QString stored = readValueOrDefault(*settings, rowOf(Setting::GCPW)).toString();
    const bool enciphered = readValueOrDefault(*settings, rowOf(Setting::GCPWCipher)).toInt() != 0;
    if (cipher)
        *cipher = enciphered;
    if (!enciphered)
        return stored;
    // Undoes StorePassword: the Latin-1 text goes back to the cipher's bytes, is deciphered, then
    // decoded from Windows-1252.
    return Windows1252::decode(CryptoTools::DecryptText(stored.toLatin1(), CryptoTools::SitePasswordKey));
}

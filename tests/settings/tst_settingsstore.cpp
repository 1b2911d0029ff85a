/*
 * Tests SettingsStore against INI files: each test prepares a settings file through a new
 * TestSettingsFile, builds a store on it, then loads, changes or saves it. The result is read back
 * through a second store or a raw QSettings, mostly on a path from UncachedCopy. Values live under
 * the "1.0" group. SaveAtClose writes the names in CloseNames, while StoreUserName and
 * StorePassword write at once, and only when that group already exists. The cases cover first-run
 * defaults, parsing of switches and integers, choice of base folder, text and address handling,
 * passwords with and without cipher, failed writes and the per-user store and its file modes.
 */
#include "plantedlinks.h"
#include "settings/settingsstore.h"
#include "support/passwordcipher.h"
#include "support/windows1252.h"
#include "testfiles.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Lets Setting and LogType values travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(Setting)
Q_DECLARE_METATYPE(LogType)

namespace {

// What the program passes in for a base folder left empty.
const QString DefaultFolder = "/home/anna/Dokumente";

// The close pass, in its order.
const QStringList CloseNames = {
    "Left",
    "Top",
    "Width",
    "Height",
    "UpdateSuchen",
    "Update",
    "Template",
    "PfadTextBausteinKopf",
    "PfadTextBausteinFuss",
    "TextBausteinKopf",
    "TextBausteinFuss",
    "TemplateDNF",
    "TmpGCPfad",
    "TmpGCPfad2",
    "xTmpGCPfad",
    "lfdNummer",
    "LW_GCNummer",
    "LW_GCDatum",
    "LW_GCZeit",
    "LW_GCTyp",
    "LW_GCNotes",
    "bFound",
    "bDNF",
    "bWriteNote",
    "bNeedsArch",
    "bNeedsMaint",
    "bWillAttend",
    "bAttended",
    "bWebcam",
    "W_SmilieAlphaBlend_Active",
    "W_SmilieAlphaBlend_DeActive",
    "Nickname",
    "H_pnlMain",
    "W_EditorPanel",
    "bExportierteAuslassen",
};

// Builds the expected on-disk form of a ciphered password. The text is encoded as Windows-1252,
// enciphered with the site key, and the result is turned back into a QString with fromLatin1, one
// character per byte. Tests compare storedText("GCPW") against this.
QString enciphered(const QString &plain)
{
    return QString::fromLatin1(
        CryptoTools::EncryptText(Windows1252::encode(plain), CryptoTools::SitePasswordKey));
}

// Keeps the order of the given settings, so savesInItsOrder compares order as well as membership.
QStringList namesOf(const QList<Setting> &settings)
{
    QStringList names;
    for (const Setting s : settings)
        names << SettingName(s);
    return names;
}

} // namespace

// init() gives each test function, and each of its data rows, its own TestSettingsFile.
// m_userStore is shared by the whole run.
class TestSettingsStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSettingsFile> m_file;
    // initTestCase points user-scope native QSettings here, so stores built without a location
    // write into this folder. Its contents persist between tests, so theUserStoreIsTheUsersAlone
    // clears its subfolder first.
    QTemporaryDir m_userStore;

    QString iniPath() const { return m_file->Path(); }
    // Brace-initialises a SettingsLocation from one path. Tests pass {freshCopy()} the same way to
    // aim a second store at another path.
    SettingsLocation location() const { return {iniPath()}; }
    void writeIni(const QByteArray &text) { WriteTestFile(iniPath(), text); }

    // Readbacks go through the paths these return rather than iniPath. keptTextGoesBackExactly
    // feeds a returned path back in to get a further one.
    QString freshCopyOf(const QString &file) { return m_file->UncachedCopy(file); }
    QString freshCopy() { return m_file->UncachedCopy(); }
    // What the store holds on disk, as text.
    QString storedText(const QString &name)
    {
        // The key is "1.0/" + name. A missing key yields the text "<absent>", so tests can tell an
        // absent value from an empty one; for example GCPW stays absent when the immediate write
        // was skipped.
        const QSettings raw(freshCopy(), QSettings::IniFormat);
        return raw.value(QStringLiteral("1.0/") + name, QStringLiteral("<absent>")).toString();
    }

private slots:
    // Runs before any test, so no store built without a location can reach the user's real
    // settings.
    void initTestCase()
    {
        // The user's own store, for the one test that uses it: never the real one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userStore.path());
    }
    // Runs before every test function and data row, so no row sees another row's file.
    void init() { m_file = std::make_unique<TestSettingsFile>(); }

    // All three rows lack a "1.0" group: no file at all, an empty file, and values stored only
    // under a different group, which Load must ignore.
    void firstRunKeepsTheDefaults_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no settings file") << QByteArray();
        QTest::newRow("empty settings file") << QByteArray("");
        QTest::newRow("only another group") << QByteArray("[2.0]\nLeft=10\nTmpGCPfad=/daten\n");
    }
    void firstRunKeepsTheDefaults()
    {
        QFETCH(QByteArray, ini);
        // QByteArray() is null while QByteArray("") is empty but not null, so the "empty settings
        // file" row does create a file.
        if (!ini.isNull())
            writeIni(ini);
        SettingsStore store(DefaultFolder, location());
        // Changed before Load to show that Load puts defaults back even when nothing is stored:
        // Left reads 206 afterwards, not 1.
        store.SetInteger(Setting::Left, 1);
        store.Load();

        QCOMPARE(store.Integer(Setting::Left), 206);
        QCOMPARE(store.Integer(Setting::Top), 0);
        QCOMPARE(store.Integer(Setting::Width), 891);
        QCOMPARE(store.Integer(Setting::Height), 611);
        for (const Setting s :
             {Setting::bFound, Setting::bDNF, Setting::bWriteNote, Setting::bNeedsArch, Setting::bNeedsMaint,
              Setting::bWillAttend, Setting::bAttended, Setting::bWebcam})
            QVERIFY2(store.IsOn(s), qPrintable(SettingName(s)));
        // With all eight log-type switches on, the store's filter equals a default-constructed
        // TypeFilter.
        QCOMPARE(store.GetTypeFilter(), TypeFilter());
        QVERIFY(store.IsOn(Setting::UpdateSuchen));
        QVERIFY(!store.IsOn(Setting::Update));
        QCOMPARE(store.Text(Setting::TmpGCPfad), QString());
        QCOMPARE(store.Text(Setting::TmpGCPfad2), QString());
        // Empty although a default folder was passed in: emptyFolderBecomesTheDefaultFolder shows
        // the default folder fills TmpGCPfad and TmpGCPfad2 only when the "1.0" group exists.
        QCOMPARE(store.ActiveBaseFolder(), QString());
        QCOMPARE(store.Integer(Setting::xTmpGCPfad), 0);
        QCOMPARE(store.Integer(Setting::lfdNummer), 0);
        for (const Setting s :
             {Setting::LW_GCNummer, Setting::LW_GCDatum, Setting::LW_GCZeit, Setting::LW_GCTyp})
            QCOMPARE(store.Integer(s), FitContentsWidth);
        QCOMPARE(store.Integer(Setting::LW_GCNotes), FillRemainingWidth);
        QCOMPARE(store.Integer(Setting::W_SmilieAlphaBlend_Active), 255);
        QCOMPARE(store.Integer(Setting::W_SmilieAlphaBlend_DeActive), 160);
        QCOMPARE(store.Text(Setting::Template), QString());
        QCOMPARE(store.Text(Setting::Nickname), QString());
        QCOMPARE(store.Integer(Setting::H_pnlMain), DesignedSize);
        QCOMPARE(store.Integer(Setting::W_EditorPanel), DesignedSize);
        QVERIFY(store.IsOn(Setting::bExportierteAuslassen));
        QCOMPARE(store.Text(Setting::SiteURL), QStringLiteral("https://www.geocaching.com/"));
        QCOMPARE(store.Text(Setting::ShortLinkURL), QStringLiteral("https://coord.info/"));
        QCOMPARE(store.Text(Setting::MakerURL), QString());
        QCOMPARE(store.Text(Setting::UpdateURL), QString());
        // Starts true so the test can see LoadPassword clear the flag when no password is stored.
        bool cipher = true;
        QCOMPARE(store.LoadPassword(&cipher), QString());
        QVERIFY(!cipher);
        // Loading writes nothing.
        QCOMPARE(QFile::exists(iniPath()), !ini.isNull());
    }

    // The table's variant type picks both the setter and the getter. String literals become
    // QString variants, so they fall through to SetText and Text.
    void everyValueOfTheClosePassComesBack()
    {
        // Every value away from its default; bool for switches, int for integers.
        const QList<std::pair<Setting, QVariant>> values = {
            {Setting::Left, -20},
            {Setting::Top, 30},
            {Setting::Width, 1200},
            {Setting::Height, 800},
            {Setting::Update, true},
            {Setting::UpdateSuchen, false},
            {Setting::Template, "/home/anna/Vorlagen/gefunden.tmpl"},
            {Setting::PfadTextBausteinKopf, "C:\\Daten\\kopf.txt"},
            {Setting::PfadTextBausteinFuss, "C:\\Daten\\fuss.txt"},
            {Setting::TextBausteinKopf, "Hallo zusammen,\r\nheute"},
            {Setting::TextBausteinFuss, "Grüße, Anna"},
            {Setting::TemplateDNF, "/home/anna/Vorlagen/nicht.tmpl"},
            {Setting::TmpGCPfad, "/home/anna/Feldnotizen"},
            {Setting::TmpGCPfad2, "/media/gps"},
            {Setting::xTmpGCPfad, 1},
            {Setting::lfdNummer, 4711},
            {Setting::LW_GCNummer, 61},
            {Setting::LW_GCDatum, 62},
            {Setting::LW_GCZeit, 63},
            {Setting::LW_GCTyp, 64},
            {Setting::LW_GCNotes, 300},
            {Setting::bFound, false},
            {Setting::bDNF, false},
            {Setting::bWriteNote, false},
            {Setting::bNeedsArch, false},
            {Setting::bNeedsMaint, false},
            {Setting::bWillAttend, false},
            {Setting::bAttended, false},
            {Setting::bWebcam, false},
            {Setting::W_SmilieAlphaBlend_Active, 200},
            {Setting::W_SmilieAlphaBlend_DeActive, 0},
            {Setting::Nickname, "Anna & Co"},
            {Setting::H_pnlMain, 420},
            {Setting::W_EditorPanel, 380},
            {Setting::bExportierteAuslassen, false},
        };
        // Checks only that there is one entry per close-pass name. savesInItsOrder and
        // closePassWritesOnlyItsValues check the names themselves.
        QCOMPARE(values.size(), CloseNames.size());
        SettingsStore store(DefaultFolder, location());
        for (const auto &[setting, value] : values) {
            if (value.typeId() == QMetaType::Bool)
                store.SetOn(setting, value.toBool());
            else if (value.typeId() == QMetaType::Int)
                store.SetInteger(setting, value.toInt());
            else
                store.SetText(setting, value.toString());
        }
        // An empty string means success. On failure SaveAtClose returns a message, as
        // failedWriteNamesTheFirstValue shows.
        QCOMPARE(store.SaveAtClose(), QString());

        SettingsStore loaded(DefaultFolder, {freshCopy()});
        loaded.Load();
        for (const auto &[setting, value] : values) {
            const QVariant actual = value.typeId() == QMetaType::Bool  ? QVariant(loaded.IsOn(setting))
                                    : value.typeId() == QMetaType::Int ? QVariant(loaded.Integer(setting))
                                                                       : QVariant(loaded.Text(setting));
            // On failure the message shows the setting's name and the value that came back.
            QVERIFY2(actual == value, qPrintable(SettingName(setting) + ": " + actual.toString()));
        }
    }

    // SaveOrder is the order the close pass writes in, so it must match CloseNames element by
    // element.
    void savesInItsOrder() { QCOMPARE(namesOf(SettingsStore::SaveOrder()), CloseNames); }

    // The close pass writes those values and nothing else: not the password, not the
    // configuration.
    void closePassWritesOnlyItsValues()
    {
        // A store that was never loaded saves its defaults; for example Left is written as "206"
        // and switches as "1" or "0".
        SettingsStore store(DefaultFolder, location());
        QCOMPARE(store.SaveAtClose(), QString());
        QSettings raw(freshCopy(), QSettings::IniFormat);
        // beginGroup makes allKeys return bare names. Both lists are sorted because this test
        // checks the set of keys only, so GCPW, GCPWCipher and the address settings must not
        // appear.
        raw.beginGroup("1.0");
        QStringList expected = CloseNames;
        expected.sort();
        QStringList written = raw.allKeys();
        written.sort();
        QCOMPARE(written, expected);
        QCOMPARE(raw.value("bFound").toString(), QStringLiteral("1"));
        QCOMPARE(raw.value("Update").toString(), QStringLiteral("0"));
        QCOMPARE(raw.value("Left").toString(), QStringLiteral("206"));
    }

    void typeFilterFollowsTheLogTypes_data()
    {
        QTest::addColumn<LogType>("type");
        QTest::addColumn<Setting>("setting");
        QTest::newRow("Found it is bFound") << LogType::FoundIt << Setting::bFound;
        QTest::newRow("Didn't find it is bDNF") << LogType::DidntFindIt << Setting::bDNF;
        QTest::newRow("Write Note is bWriteNote") << LogType::WriteNote << Setting::bWriteNote;
        QTest::newRow("Needs Archived is bNeedsArch") << LogType::NeedsArchived << Setting::bNeedsArch;
        QTest::newRow("Needs Maintenance is bNeedsMaint")
            << LogType::NeedsMaintenance << Setting::bNeedsMaint;
        QTest::newRow("Will Attend is bWillAttend") << LogType::WillAttend << Setting::bWillAttend;
        QTest::newRow("Attended is bAttended") << LogType::Attended << Setting::bAttended;
        QTest::newRow("WebCam Photo taken is bWebcam") << LogType::WebCamPhotoTaken << Setting::bWebcam;
    }
    // Each row pairs one LogType with the switch that stands for it, in both directions: filter to
    // switch and saved value, then stored switch to filter on load.
    void typeFilterFollowsTheLogTypes()
    {
        QFETCH(LogType, type);
        QFETCH(Setting, setting);
        TypeFilter onlyOneOff;
        // setOn takes the log type as an int.
        onlyOneOff.setOn(int(type), false);
        SettingsStore store(DefaultFolder, location());
        store.SetTypeFilter(onlyOneOff);
        QVERIFY(!store.IsOn(setting));
        QCOMPARE(store.SaveAtClose(), QString());
        QCOMPARE(storedText(SettingName(setting)), QStringLiteral("0"));

        // Only this one switch is written, as "0". The others fall back to their default of on, so
        // the loaded filter has just this type off, like onlyOneOff.
        writeIni("[1.0]\n" + SettingName(setting).toLatin1() + "=0\n");
        SettingsStore loaded(DefaultFolder, {freshCopy()});
        loaded.Load();
        QCOMPARE(loaded.GetTypeFilter(), onlyOneOff);
    }

    // Stored text that parses as an integer turns a switch on when nonzero and off when zero. Any
    // other text, including empty, keeps the default: UpdateSuchen and bWebcam default on and
    // Update defaults off. Saving writes back only "1" or "0", so a stored "5" becomes "1".
    void switchReadsAsOnWhenNotZero_data()
    {
        QTest::addColumn<Setting>("setting");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("written");
        QTest::newRow("5 reads as on and goes back as 1")
            << Setting::bFound << QByteArray("5") << true << "1";
        QTest::newRow("-1 reads as on") << Setting::Update << QByteArray("-1") << true << "1";
        QTest::newRow("1 stays on") << Setting::Update << QByteArray("1") << true << "1";
        QTest::newRow("0 reads as off") << Setting::UpdateSuchen << QByteArray("0") << false << "0";
        QTest::newRow("letters keep on") << Setting::UpdateSuchen << QByteArray("ja") << true << "1";
        QTest::newRow("letters keep off") << Setting::Update << QByteArray("true") << false << "0";
        QTest::newRow("empty keeps on") << Setting::bWebcam << QByteArray("") << true << "1";
    }
    void switchReadsAsOnWhenNotZero()
    {
        QFETCH(Setting, setting);
        QFETCH(QByteArray, stored);
        QFETCH(bool, on);
        QFETCH(QString, written);
        writeIni("[1.0]\n" + SettingName(setting).toLatin1() + "=" + stored + "\n");
        SettingsStore store(DefaultFolder, location());
        store.Load();
        QCOMPARE(store.IsOn(setting), on);
        QCOMPARE(store.SaveAtClose(), QString());
        QCOMPARE(storedText(SettingName(setting)), written);
    }

    // The whole text must parse as a 32-bit integer, or the default stays. "4294967296" is 2^32,
    // just past that range, so Width keeps 891; "12px" and "1.5" fail too; "-40" is accepted.
    void wronglyTypedIntegerKeepsItsDefault_data()
    {
        QTest::addColumn<Setting>("setting");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("letters") << Setting::Left << QByteArray("abc") << 206;
        QTest::newRow("fraction") << Setting::lfdNummer << QByteArray("1.5") << 0;
        QTest::newRow("beyond 32 bits") << Setting::Width << QByteArray("4294967296") << 891;
        QTest::newRow("empty") << Setting::LW_GCTyp << QByteArray("") << FitContentsWidth;
        QTest::newRow("number and text") << Setting::W_SmilieAlphaBlend_DeActive << QByteArray("12px") << 160;
        QTest::newRow("negative number is a number") << Setting::Top << QByteArray("-40") << -40;
    }
    void wronglyTypedIntegerKeepsItsDefault()
    {
        QFETCH(Setting, setting);
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        // Height=500 follows the bad line, so the next check shows that one bad value does not end
        // reading.
        writeIni("[1.0]\n" + SettingName(setting).toLatin1() + "=" + stored + "\nHeight=500\n");
        SettingsStore store(DefaultFolder, location());
        store.Load();
        QCOMPARE(store.Integer(setting), expected);
        // Reading goes on with the other values.
        QCOMPARE(store.Integer(Setting::Height), 500);
    }

    // Only the exact value 1 selects TmpGCPfad. Any other value, or no value at all, selects
    // TmpGCPfad2.
    void activeBaseFolderIsTheFirstOnlyFor1_data()
    {
        QTest::addColumn<QByteArray>("choice");
        QTest::addColumn<QString>("active");
        QTest::newRow("1 is the first") << QByteArray("xTmpGCPfad=1\n") << "/daten/eins";
        QTest::newRow("0 is the second") << QByteArray("xTmpGCPfad=0\n") << "/daten/zwei";
        QTest::newRow("2 is the second") << QByteArray("xTmpGCPfad=2\n") << "/daten/zwei";
        QTest::newRow("7 is the second") << QByteArray("xTmpGCPfad=7\n") << "/daten/zwei";
        QTest::newRow("-1 is the second") << QByteArray("xTmpGCPfad=-1\n") << "/daten/zwei";
        QTest::newRow("absent is the second") << QByteArray() << "/daten/zwei";
    }
    void activeBaseFolderIsTheFirstOnlyFor1()
    {
        QFETCH(QByteArray, choice);
        QFETCH(QString, active);
        writeIni("[1.0]\nTmpGCPfad=/daten/eins\nTmpGCPfad2=/daten/zwei\n" + choice);
        SettingsStore store(DefaultFolder, location());
        store.Load();
        QCOMPARE(store.ActiveBaseFolder(), active);
        // The dialog changes the choice during the run.
        store.SetInteger(Setting::xTmpGCPfad, 1);
        QCOMPARE(store.ActiveBaseFolder(), QStringLiteral("/daten/eins"));
        store.SetInteger(Setting::xTmpGCPfad, 2);
        QCOMPARE(store.ActiveBaseFolder(), QStringLiteral("/daten/zwei"));
    }

    // An empty or absent folder becomes DefaultFolder once the "1.0" group exists, even when the
    // group holds only a recent-files entry. Without the group, as in firstRunKeepsTheDefaults,
    // both folders stay empty.
    void emptyFolderBecomesTheDefaultFolder_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("first stored empty")
            << QByteArray("[1.0]\nTmpGCPfad=\nTmpGCPfad2=/daten/zwei\n") << DefaultFolder << "/daten/zwei";
        QTest::newRow("second absent")
            << QByteArray("[1.0]\nTmpGCPfad=/daten/eins\n") << "/daten/eins" << DefaultFolder;
        QTest::newRow("both absent beside other values")
            << QByteArray("[1.0]\nLeft=10\n") << DefaultFolder << DefaultFolder;
        QTest::newRow("only recent files in the group")
            << QByteArray("[1.0]\nMRU\\0=/daten/a.txt\n") << DefaultFolder << DefaultFolder;
    }
    void emptyFolderBecomesTheDefaultFolder()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, first);
        QFETCH(QString, second);
        writeIni(ini);
        SettingsStore store(DefaultFolder, location());
        store.Load();
        QCOMPARE(store.Text(Setting::TmpGCPfad), first);
        QCOMPARE(store.Text(Setting::TmpGCPfad2), second);
    }

    void keptTextGoesBackExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Windows path") << "C:\\Programme\\Wendrix\\kopf.txt";
        QTest::newRow("commas and quotes") << "a, \"b\", c";
        QTest::newRow("line breaks and tab") << "eins\r\nzwei\n\tdrei\r";
        QTest::newRow("blanks around") << "  mitte  ";
        QTest::newRow("INI syntax") << "[1.0]\nx=1 ; # = \\";
        // Text that starts like a QSettings-serialised value must still come back as the same
        // plain string.
        QTest::newRow("looks like a stored variant") << "@Variant(\\0\\0) @Invalid()";
        QTest::newRow("beyond Latin-1") << "Grüße – Dziękuję 😀";
        QTest::newRow("empty") << "";
    }
    void keptTextGoesBackExactly()
    {
        QFETCH(QString, text);
        {
            // The inner scope destroys this QSettings, which writes the file before ContentOf
            // reads it.
            QSettings previousRun(iniPath(), QSettings::IniFormat);
            previousRun.setValue("1.0/PfadTextBausteinKopf", text);
            previousRun.setValue("1.0/PfadTextBausteinFuss", text);
        }
        // Returns the PfadTextBausteinKopf line without its newline, or an empty array when the
        // key is missing. The QVERIFY below rules that out, so the later comparison means
        // something.
        const auto lineOf = [](const QByteArray &ini) {
            const qsizetype start = ini.indexOf("PfadTextBausteinKopf=");
            return start < 0 ? QByteArray() : ini.mid(start, ini.indexOf('\n', start) - start);
        };
        const QByteArray before = lineOf(ContentOf(iniPath()));
        QVERIFY(!before.isEmpty());

        const QString file = freshCopy();
        SettingsStore store(DefaultFolder, {file});
        store.Load();
        QCOMPARE(store.Text(Setting::PfadTextBausteinKopf), text);
        QCOMPARE(store.Text(Setting::PfadTextBausteinFuss), text);
        QCOMPARE(store.SaveAtClose(), QString());
        // The close pass must write the line exactly as QSettings wrote it for the previous run,
        // byte for byte.
        QCOMPARE(lineOf(ContentOf(file)), before);
        // A further load from a new copy of the saved file must give the text back again.
        SettingsStore next(DefaultFolder, {freshCopyOf(file)});
        next.Load();
        QCOMPARE(next.Text(Setting::PfadTextBausteinKopf), text);
    }

    // A missing trailing slash is added, an existing one is not doubled, an empty value stays
    // empty and an absent key gives the built-in address.
    void addressesEndWithASlash_data()
    {
        QTest::addColumn<Setting>("setting");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("address");
        QTest::newRow("site gains its slash")
            << Setting::SiteURL << QByteArray("https://www.example.org") << "https://www.example.org/";
        QTest::newRow("a slash stays single")
            << Setting::ShortLinkURL << QByteArray("https://x.example/") << "https://x.example/";
        QTest::newRow("path gains its slash")
            << Setting::UpdateURL << QByteArray("https://example.org/dl/Wendrix")
            << "https://example.org/dl/Wendrix/";
        QTest::newRow("maker gains its slash")
            << Setting::MakerURL << QByteArray("https://example.org") << "https://example.org/";
        QTest::newRow("empty stays empty") << Setting::MakerURL << QByteArray("") << "";
        QTest::newRow("absent is the default")
            << Setting::SiteURL << QByteArray() << "https://www.geocaching.com/";
    }
    void addressesEndWithASlash()
    {
        QFETCH(Setting, setting);
        QFETCH(QByteArray, stored);
        QFETCH(QString, address);
        // Left=1 makes the "1.0" group exist. For a null stored value the address key is left out
        // entirely, to exercise the default.
        writeIni("[1.0]\nLeft=1\n" +
                 (stored.isNull() ? QByteArray() : SettingName(setting).toLatin1() + "=" + stored));
        SettingsStore store(DefaultFolder, location());
        store.Load();
        QCOMPARE(store.Text(setting), address);
    }

    // StoreUserName and StorePassword write at once only when the file already has a "1.0" group,
    // counting a group that holds only recent files. Otherwise the file stays byte for byte as it
    // was, or stays absent, yet both calls still report success.
    void immediateWritesNeedTheGroup_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("writes");
        QTest::newRow("no settings file") << QByteArray() << false;
        QTest::newRow("only another group") << QByteArray("[2.0]\nLeft=1\n") << false;
        QTest::newRow("group present") << QByteArray("[1.0]\nLeft=1\n") << true;
        QTest::newRow("group holds only recent files") << QByteArray("[1.0]\nMRU\\0=/daten/a.txt\n") << true;
    }
    void immediateWritesNeedTheGroup()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, writes);
        if (!ini.isNull())
            writeIni(ini);
        SettingsStore store(DefaultFolder, location());
        store.Load();
        QCOMPARE(store.StoreUserName("Anna"), QString());
        QCOMPARE(store.StorePassword("Geheim", false), QString());
        if (writes) {
            QCOMPARE(storedText("Nickname"), QStringLiteral("Anna"));
            QCOMPARE(storedText("GCPW"), QStringLiteral("Geheim"));
        } else {
            QCOMPARE(QFile::exists(iniPath()), !ini.isNull());
            if (!ini.isNull())
                QCOMPARE(ContentOf(iniPath()), ini);
        }
        // The user name is kept for the close pass all the same; the password is not.
        QCOMPARE(store.SaveAtClose(), QString());
        QCOMPARE(storedText("Nickname"), QStringLiteral("Anna"));
        // Nickname is in CloseNames, so the close pass writes it later regardless. GCPW is not, so
        // a password skipped earlier never reaches the file.
        QCOMPARE(storedText("GCPW"), writes ? QStringLiteral("Geheim") : QStringLiteral("<absent>"));
    }

    // A plain password is stored as typed and a ciphered one in its enciphered form; GCPWCipher
    // records which as "1" or "0". An empty password with cipher is stored as empty text.
    void passwordComesBack_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("cipher");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain as typed") << "abc" << false << "abc";
        QTest::newRow("enciphered") << "abc" << true << enciphered("abc");
        QTest::newRow("umlaut plain") << "Passwört" << false << "Passwört";
        QTest::newRow("umlaut enciphered as Windows-1252") << "Passwört" << true << enciphered("Passwört");
        QTest::newRow("empty enciphered") << "" << true << "";
    }
    void passwordComesBack()
    {
        QFETCH(QString, plain);
        QFETCH(bool, cipher);
        QFETCH(QString, stored);
        writeIni("[1.0]\nLeft=1\n");
        SettingsStore store(DefaultFolder, location());
        store.Load();
        QCOMPARE(store.StorePassword(plain, cipher), QString());
        QCOMPARE(storedText("GCPW"), stored);
        QCOMPARE(storedText("GCPWCipher"), QString(cipher ? "1" : "0"));

        // The store is const and never loaded, yet LoadPassword returns the stored password, so it
        // reads the file rather than loaded state.
        const SettingsStore next(DefaultFolder, {freshCopy()});
        // Starts as the opposite of the expected flag, so the check proves LoadPassword set it.
        bool cipherOn = !cipher;
        QCOMPARE(next.LoadPassword(&cipherOn), plain);
        QCOMPARE(cipherOn, cipher);
    }

    // A character the cipher cannot carry would come back as "?": nothing is stored, the old
    // password stays, and the user is told.
    void passwordTheCipherCannotCarryIsRefused()
    {
        writeIni("[1.0]\nLeft=1\n");
        SettingsStore store(DefaultFolder, location());
        store.Load();
        QCOMPARE(store.StorePassword("alt", true), QString());
        // A refusal comes back as the message text instead of an empty string.
        QCOMPARE(
            store.StorePassword("Dziękuję", true),
            QStringLiteral("Das Passwort enthält Zeichen, die sich verschlüsselt nicht speichern lassen. "
                           "Es wurde nicht gespeichert."));
        const SettingsStore next(DefaultFolder, {freshCopy()});
        QCOMPARE(next.LoadPassword(), QStringLiteral("alt"));
        // The same characters are accepted without the cipher and come back intact.
        QCOMPARE(store.StorePassword("Dziękuję", false), QString());
        const SettingsStore plain(DefaultFolder, {freshCopy()});
        QCOMPARE(plain.LoadPassword(), QStringLiteral("Dziękuję"));
    }

    // Later runs load and save without touching the password: it stays as entered once.
    void closePassesKeepThePassword()
    {
        writeIni("[1.0]\nLeft=1\n");
        SettingsStore first(DefaultFolder, location());
        first.Load();
        QCOMPARE(first.StorePassword("Geheim1", true), QString());
        QCOMPARE(first.SaveAtClose(), QString());
        // Two further start-and-close cycles, each with a fresh store, none of which stores a
        // password.
        for (int run = 0; run < 2; ++run) {
            SettingsStore later(DefaultFolder, location());
            later.Load();
            QCOMPARE(later.SaveAtClose(), QString());
        }
        QCOMPARE(storedText("GCPW"), enciphered("Geheim1"));
        QCOMPARE(storedText("GCPWCipher"), QStringLiteral("1"));
        // A temporary, unloaded store is enough, because LoadPassword reads the file itself.
        QCOMPARE(SettingsStore(DefaultFolder, {freshCopy()}).LoadPassword(), QStringLiteral("Geheim1"));
    }

    void failedWriteNamesTheFirstValue()
    {
        // A folder where the file belongs stops even root from writing it.
        QVERIFY(QDir().mkpath(iniPath()));
        SettingsStore store(DefaultFolder, location());
        store.Load();
        // Left is first in SaveOrder, so the first failed write names it.
        QCOMPARE(store.SaveAtClose(), QStringLiteral("Fehler beim Setzen der Daten für 'Left'"));
    }

    // Without a location the store uses user-scope native QSettings, which initTestCase redirected
    // into m_userStore. The test reads the expected file directly and then has a second store load
    // it.
    void usesTheUserStoreOfOrbelWendrix()
    {
        SettingsStore store(DefaultFolder);
        store.SetInteger(Setting::Left, 42);
        QCOMPARE(store.SaveAtClose(), QString());
        const QString file = QDir(m_userStore.path()).filePath("Orbel/Wendrix.conf");
        QVERIFY(QFile::exists(file));
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("1.0/Left").toInt(), 42);
        SettingsStore loaded(DefaultFolder);
        loaded.Load();
        QCOMPARE(loaded.Integer(Setting::Left), 42);
    }

    // The store may hold the site password: only the user may read it or enter its folder,
    // also where an older version left them open.
    void theUserStoreIsTheUsersAlone_data()
    {
        QTest::addColumn<bool>("leftOpen");
        QTest::newRow("made new") << false;
        QTest::newRow("left open by an older version") << true;
    }
    void theUserStoreIsTheUsersAlone()
    {
        QFETCH(bool, leftOpen);
        const QString folder = QDir(m_userStore.path()).filePath("Orbel");
        const QString file = folder + "/Wendrix.conf";
        // m_userStore persists between tests, so the folder is removed to make the "made new" row
        // really create it.
        QDir(folder).removeRecursively();
        // A umask of 022 would normally leave new folders at 0755 and files at 0644, so the modes
        // checked below must come from the store.
        const mode_t previousMask = ::umask(022);
        SettingsStore store(DefaultFolder);
        // Here the test itself creates an open folder and file with a password, and the store is
        // only loaded, as on the next start.
        if (leftOpen) {
            QVERIFY(QDir().mkpath(folder));
            WriteTestFile(file, "[1.0]\nGCPW=Geheim\n");
            store.Load(); // the next start
        } else {
            // The close pass creates the file and its "1.0" group first, so the immediate password
            // write that follows reaches the file.
            QCOMPARE(store.SaveAtClose(), QString());
            QCOMPARE(store.StorePassword(QStringLiteral("Geheim"), false), QString());
        }
        ::umask(previousMask);
        QCOMPARE(Planted::ModeOf(folder), 0700);
        QCOMPARE(Planted::ModeOf(file), 0600);
        // Both rows end with "Geheim" stored, once written by the test and once by StorePassword.
        QCOMPARE(store.LoadPassword(), QStringLiteral("Geheim"));
    }
};

// QTEST_MAIN creates the application and runs the private slots. The moc include is needed because
// the Q_OBJECT class sits in a .cpp file.
QTEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"

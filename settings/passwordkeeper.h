#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class Keyring;
class SettingsStore;

// The site password: in the desktop's keyring where there is one, an entry for the site user
// name; else in the settings file as "GCPW", plain or enciphered. Read when first needed, then
// held in memory; the keyring is asked one thing at a time, in the order asked.
class PasswordKeeper final : public QObject
{
    Q_OBJECT

public:
    enum class Place
    {
        NotYetKnown,
        Keyring,
        SettingsFile
    };
    Q_ENUM(Place)

    // Without a keyring the password stays in the settings file.
    PasswordKeeper(SettingsStore &settings, std::unique_ptr<Keyring> keyring, QObject *parent = nullptr);
    ~PasswordKeeper() override;

    // A password still in the settings file moves into the keyring; the file keeps it until
    // the keyring has taken it.
    void MoveIntoKeyring();
    // use gets the password once it is known: at once, or when the keyring has answered;
    // never after context has gone.
    void WhenKnown(QObject *context, std::function<void(const QString &)> use);
    // The password the user typed: into the keyring, else into the settings file, enciphered
    // when cipher says so. An empty one removes the entry.
    void Store(const QString &plain, bool cipher);
    // The site user name changed: the password shown with it is kept under the new name.
    void UserNameChanged();
    // Before the program ends: waits, at most timeoutMs, until the keyring has answered what
    // was asked of it, so that a password just typed is kept (in the file, if it refuses).
    void Settle(int timeoutMs);

    Place Where() const { return m_place; }
    // Whether the password has been read (or typed) yet; until then there is nothing to show
    // or change.
    bool IsKnown() const { return m_known; }
    // Where the password is kept, in one German line for the settings dialog.
    QString WhereLine() const;

signals:
    // The place, or what WhereLine says, may have changed.
    void placeChanged();
    // The settings file could not be written: the German message.
    void storeFailed(const QString &message);
    // Once a run: the keyring did not answer or did not take the password.
    void keyringRefused(const QString &message);

private:
    using Step = std::function<void()>;
    void Queue(Step step);
    // Runs the next step asked for; each step calls it again when the keyring has answered.
    void NextStep();
    void Learn(const QString &password);
    void Deliver();
    void SetPlace(Place place);
    void Refused(const QString &reason);
    void StoreInKeyring(const QString &plain, bool cipher);
    void StoreInSettingsFile(const QString &plain, bool cipher);
    QString Key() const;

    SettingsStore &m_settings;
    std::unique_ptr<Keyring> m_keyring;
    QString m_password;
    bool m_known = false;
    // The keyring has told what it holds, or taken what was given: only then may an empty
    // password remove its entry.
    bool m_keyringEntryKnown = false;
    bool m_reading = false;
    bool m_refusalTold = false;
    Place m_place = Place::NotYetKnown;
    std::vector<std::pair<QPointer<QObject>, std::function<void(const QString &)>>> m_waiting;
    std::deque<Step> m_steps;
    bool m_busy = false;
    // Answers of the keyring that come after this object has gone find this flag false.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

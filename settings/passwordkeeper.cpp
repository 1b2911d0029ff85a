/*
 * Keeps the site password in the desktop keyring when it answers, and in the settings file
 * otherwise, and puts into words where it is. Keyring calls are queued as steps and run one at a
 * time: each answer callback ends with NextStep, which starts the next step. WhenKnown gathers
 * callers until the password is known from the file, the keyring or the user, and Deliver hands it
 * only to callers whose context still exists. Every callback holds m_alive, so an answer that
 * arrives after destruction does nothing. A keyring failure falls back to the file and is reported
 * only once.
 */
#include "settings/passwordkeeper.h"

#include "settings/keyring.h"
#include "settings/settingsstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

PasswordKeeper::PasswordKeeper(SettingsStore &settings, std::unique_ptr<Keyring> keyring, QObject *parent)
    : QObject(parent), m_settings(settings), m_keyring(std::move(keyring))
{
    // Without a keyring the place is fixed to the file from the start and never changes.
    if (!m_keyring)
        m_place = Place::SettingsFile;
}

PasswordKeeper::~PasswordKeeper()
{
    *m_alive = false;
}

QString PasswordKeeper::Key() const
{
    // The keyring entry is keyed by the nickname, so after a name change UserNameChanged has to
    // write under the new key.
    return m_settings.Text(Setting::Nickname);
}

QString PasswordKeeper::WhereLine() const
{
    switch (m_place) {
    case Place::NotYetKnown:
        return QStringLiteral("Das Passwort wird aus dem Schlüsselbund des Desktops gelesen …");
    case Place::Keyring:
        // Known but empty in the keyring place means the read found no entry or an empty one.
        if (m_known && m_password.isEmpty())
            return QStringLiteral("Im Schlüsselbund des Desktops liegt kein Passwort; ein eingegebenes "
                                  "wird dort gespeichert.");
        return QStringLiteral("Das Passwort liegt im Schlüsselbund des Desktops.");
    case Place::SettingsFile:
        break;
    }
    // In the file place, whether the file holds a password decides which line is shown.
    const bool inFile = !m_settings.LoadPassword().isEmpty();
    if (!m_keyring)
        return inFile ? QStringLiteral(
                            "Kein Schlüsselbund erreichbar: das Passwort steht in der Einstellungsdatei.")
                      : QStringLiteral("Kein Schlüsselbund erreichbar: ein eingegebenes Passwort wird in der "
                                       "Einstellungsdatei gespeichert.");
    // What the keyring holds is not known then; it is kept as it is.
    return inFile ? QStringLiteral("Kein Zugriff auf den Schlüsselbund des Desktops: das Passwort steht in "
                                   "der Einstellungsdatei.")
                  : QStringLiteral("Kein Zugriff auf den Schlüsselbund des Desktops: ein dort gespeichertes "
                                   "Passwort bleibt dort, bis Sie ein neues eingeben.");
}

void PasswordKeeper::Queue(Step step)
{
    m_steps.push_back(std::move(step));
    // While a step runs, a new one only waits; the running step's answer calls NextStep.
    if (!m_busy)
        NextStep();
}

void PasswordKeeper::NextStep()
{
    // m_busy clears only when NextStep finds the queue empty, not when the last step starts.
    m_busy = !m_steps.empty();
    if (!m_busy)
        return;
    // The step is taken off the queue before it runs, since it may queue further steps.
    Step next = std::move(m_steps.front());
    m_steps.pop_front();
    next();
}

void PasswordKeeper::MoveIntoKeyring()
{
    if (!m_keyring)
        return;
    const QString stored = m_settings.LoadPassword();
    if (stored.isEmpty())
        return;
    // Learned first, so callers have the password before the keyring write answers.
    Learn(stored);
    const std::shared_ptr<bool> alive = m_alive;
    Queue([this, alive, stored] {
        m_keyring->Write(Key(), stored, [this, alive](Keyring::Outcome outcome, const QString &reason) {
            if (!*alive)
                return;
            if (outcome == Keyring::Outcome::Failed) {
                // The file keeps it, as it was.
                SetPlace(Place::SettingsFile);
                Refused(reason);
            } else {
                m_keyringEntryKnown = true;
                SetPlace(Place::Keyring);
                // Once the keyring holds it, the copy in the file is cleared.
                if (const QString error = m_settings.StorePassword(QString(), false); !error.isEmpty())
                    emit storeFailed(error);
            }
            NextStep();
        });
    });
}

void PasswordKeeper::WhenKnown(QObject *context, std::function<void(const QString &)> use)
{
    m_waiting.emplace_back(context, std::move(use));
    // Delivers to earlier waiters too, along with this caller.
    if (m_known) {
        Deliver();
        return;
    }
    // A read is already under way; its Learn delivers to this caller as well.
    if (m_reading)
        return;
    m_reading = true;
    // Still in the file: no keyring, or one that has not taken it (yet).
    if (const QString stored = m_settings.LoadPassword(); !m_keyring || !stored.isEmpty()) {
        Learn(stored);
        return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    Queue([this, alive] {
        m_keyring->Read(Key(), [this, alive](Keyring::Outcome outcome, const QString &text) {
            if (!*alive)
                return;
            if (outcome == Keyring::Outcome::Failed) {
                SetPlace(Place::SettingsFile);
                Refused(text);
                // The file is read instead; it may hold no password, which is then learned as
                // empty.
                Learn(m_settings.LoadPassword());
            } else {
                m_keyringEntryKnown = true;
                SetPlace(Place::Keyring);
                // NotFound is learned as an empty password.
                Learn(outcome == Keyring::Outcome::Done ? text : QString());
            }
            NextStep();
        });
    });
}

void PasswordKeeper::Learn(const QString &password)
{
    // A password typed while the keyring was still being read stands.
    if (!m_known) {
        m_password = password;
        m_known = true;
    }
    Deliver();
}

void PasswordKeeper::Deliver()
{
    std::vector<std::pair<QPointer<QObject>, std::function<void(const QString &)>>> waiting;
    // Swapped out first, so a use that calls WhenKnown again adds to a fresh list rather than the
    // one being walked.
    waiting.swap(m_waiting);
    for (const auto &[context, use] : waiting) {
        // The QPointer is null once the context has been destroyed; its use is dropped.
        if (context)
            use(m_password);
    }
}

void PasswordKeeper::Store(const QString &plain, bool cipher)
{
    m_password = plain;
    m_known = true;
    Deliver();
    // Emptying the field when no keyring entry was ever read or written only clears the file.
    if (m_keyring && (!plain.isEmpty() || m_keyringEntryKnown))
        StoreInKeyring(plain, cipher);
    else
        // An entry never read (the keyring slow or refusing) is never removed: emptying the
        // field is then about the file only.
        StoreInSettingsFile(plain, cipher);
}

void PasswordKeeper::StoreInKeyring(const QString &plain, bool cipher)
{
    const std::shared_ptr<bool> alive = m_alive;
    Queue([this, alive, plain, cipher] {
        auto answer = [this, alive, plain, cipher](Keyring::Outcome outcome, const QString &reason) {
            if (!*alive)
                return;
            if (outcome == Keyring::Outcome::Failed) {
                SetPlace(Place::SettingsFile);
                Refused(reason);
                // The same password, with its cipher choice, goes to the file instead.
                StoreInSettingsFile(plain, cipher);
            } else {
                m_keyringEntryKnown = true;
                SetPlace(Place::Keyring);
                // A password left in the file by a keyring that refused it earlier goes now.
                if (!m_settings.LoadPassword().isEmpty())
                    StoreInSettingsFile(QString(), false);
            }
            NextStep();
        };
        // An empty password removes the entry; NotFound counts as success, like Done.
        if (plain.isEmpty())
            m_keyring->Remove(Key(), answer);
        else
            m_keyring->Write(Key(), plain, answer);
    });
}

void PasswordKeeper::StoreInSettingsFile(const QString &plain, bool cipher)
{
    if (const QString error = m_settings.StorePassword(plain, cipher); !error.isEmpty())
        emit storeFailed(error);
    // Whether the file holds one is part of the line.
    emit placeChanged();
}

void PasswordKeeper::UserNameChanged()
{
    // Writes the known password under the key of the new name.
    if (m_keyring && m_known && !m_password.isEmpty())
        StoreInKeyring(m_password, m_settings.IsOn(Setting::GCPWCipher));
}

void PasswordKeeper::Settle(int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // Runs the event loop so that queued keyring answers can arrive, for at most timeoutMs,
    // ignoring user input.
    while (m_busy && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
}

void PasswordKeeper::SetPlace(Place place)
{
    if (place == m_place)
        return;
    m_place = place;
    emit placeChanged();
}

void PasswordKeeper::Refused(const QString &reason)
{
    // Only the first refusal is reported for the keeper's lifetime; later ones just fall back.
    if (m_refusalTold)
        return;
    m_refusalTold = true;
    // The keyring's own words are English and long: for a look into the log, not the status bar.
    qWarning("keyring: %s", qUtf8Printable(reason));
    emit keyringRefused(
        QStringLiteral("Kein Zugriff auf den Schlüsselbund des Desktops: das Passwort steht in "
                       "der Einstellungsdatei."));
}

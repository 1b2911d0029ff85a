/*
 * Carries out Keyring calls with QtKeychain jobs under one service name, and holds how the program
 * makes its keyring. Read, Write and Remove each create a job, and run sets its key, turns off the
 * insecure fallback, connects its finished signal to the answer and starts it, mapping
 * QtKeychain's errors onto Done, NotFound and Failed. The maker lives in a function-local static
 * that builds a DesktopKeyring until SetKeyringMaker replaces it.
 */
#include "settings/desktopkeyring.h"

#include <qt6keychain/keychain.h>

namespace {

const QString Service = QStringLiteral("Wendrix");

KeyringMaker &maker()
{
    // Created on first use, so SetKeyringMaker can replace it at any time before MakeKeyring is
    // called.
    static KeyringMaker made = [] { return std::make_unique<DesktopKeyring>(); };
    return made;
}

// Starts job and hands its outcome to answer; the job deletes itself.
void run(QKeychain::Job *job, const QString &key, Keyring::Answer answer)
{
    job->setKey(key);
    // Never the plain settings file QtKeychain would fall back to: that is ours to choose.
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, [answer = std::move(answer)](QKeychain::Job *done) {
        switch (done->error()) {
        case QKeychain::NoError:
            // Only a read job carries text; write and delete jobs answer Done with empty text.
            if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
                answer(Keyring::Outcome::Done, read->textData());
            else
                answer(Keyring::Outcome::Done, QString());
            break;
        case QKeychain::EntryNotFound:
            answer(Keyring::Outcome::NotFound, QString());
            break;
        default:
            answer(Keyring::Outcome::Failed, done->errorString());
            break;
        }
    });
    job->start();
}

} // namespace

void DesktopKeyring::Read(const QString &key, Answer answer)
{
    run(new QKeychain::ReadPasswordJob(Service), key, std::move(answer));
}

void DesktopKeyring::Write(const QString &key, const QString &password, Answer answer)
{
    auto *job = new QKeychain::WritePasswordJob(Service);
    job->setTextData(password);
    run(job, key, std::move(answer));
}

void DesktopKeyring::Remove(const QString &key, Answer answer)
{
    run(new QKeychain::DeletePasswordJob(Service), key, std::move(answer));
}

std::unique_ptr<Keyring> MakeKeyring()
{
    // An empty maker gives no keyring, and PasswordKeeper then keeps the password in the settings
    // file.
    return maker() ? maker()() : nullptr;
}

void SetKeyringMaker(KeyringMaker made)
{
    maker() = std::move(made);
}

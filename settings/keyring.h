#pragma once

#include <QString>

#include <functional>

// A store of secrets outside the program's own files: the desktop's keyring, or a test's
// stand-in. Every call answers once, later, on the thread that made it.
class Keyring
{
public:
    enum class Outcome
    {
        Done,
        NotFound, // reading or removing an entry that is not there
        Failed,   // no keyring on the desktop, a locked one the user left locked, or another fault
    };
    // text: the password read, or for Failed what the keyring said.
    using Answer = std::function<void(Outcome outcome, const QString &text)>;

    virtual ~Keyring() = default;
    virtual void Read(const QString &key, Answer answer) = 0;
    virtual void Write(const QString &key, const QString &password, Answer answer) = 0;
    virtual void Remove(const QString &key, Answer answer) = 0;
};

#pragma once

#include "settings/keyring.h"

#include <QMap>
#include <QTimer>

// A keyring that keeps its entries in memory and answers a moment later, as the desktop's
// does; or one that refuses every write.
class StandInKeyring final : public Keyring
{
public:
    explicit StandInKeyring(Outcome writes = Outcome::Done) : m_writes(writes) {}

    void Read(const QString &key, Answer answer) override
    {
        const bool found = entries.contains(key);
        Later(std::move(answer), found ? Outcome::Done : Outcome::NotFound, entries.value(key));
    }
    void Write(const QString &key, const QString &password, Answer answer) override
    {
        if (m_writes == Outcome::Done)
            entries.insert(key, password);
        Later(std::move(answer), m_writes);
    }
    void Remove(const QString &key, Answer answer) override
    {
        if (m_writes == Outcome::Done)
            entries.remove(key);
        Later(std::move(answer), m_writes);
    }

    QMap<QString, QString> entries;

private:
    static void Later(Answer answer, Outcome outcome, const QString &text = QString())
    {
        QTimer::singleShot(10, [answer = std::move(answer), outcome, text] {
            answer(outcome, outcome == Outcome::Failed ? QStringLiteral("Zugriff verweigert") : text);
        });
    }
    Outcome m_writes;
};

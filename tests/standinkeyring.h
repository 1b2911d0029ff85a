#pragma once

#include "settings/keyring.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// A keyring that keeps its entries in memory and answers a moment later, as the desktop's
// does; or one that refuses writes or reads (a locked keyring whose prompt was cancelled);
// or one that holds its answers back until told, as a paused or slow daemon does.
class StandInKeyring final : public Keyring
{
public:
    explicit StandInKeyring(Outcome writes = Outcome::Done, Outcome reads = Outcome::Done)
        : writes(writes), reads(reads)
    {}

    void Read(const QString &key, Answer answer) override
    {
        asked << QStringLiteral("Read ") + key;
        if (reads == Outcome::Failed) {
            Later(std::move(answer), Outcome::Failed);
            return;
        }
        // What is there when the answer comes, as the daemon reads it then.
        Later(std::move(answer), [this, key] {
            return std::pair(entries.contains(key) ? Outcome::Done : Outcome::NotFound, entries.value(key));
        });
    }
    void Write(const QString &key, const QString &password, Answer answer) override
    {
        asked << QStringLiteral("Write ") + key;
        const Outcome outcome = writes;
        Later(std::move(answer), [this, key, password, outcome] {
            if (outcome == Outcome::Done)
                entries.insert(key, password);
            return std::pair(outcome, QString());
        });
    }
    void Remove(const QString &key, Answer answer) override
    {
        asked << QStringLiteral("Remove ") + key;
        const Outcome outcome = writes;
        Later(std::move(answer), [this, key, outcome] {
            if (outcome == Outcome::Done)
                entries.remove(key);
            return std::pair(outcome, QString());
        });
    }

    // Answers from now on wait until Release(); then all come, in the order asked.
    void Hold() { m_holding = true; }
    void Release()
    {
        m_holding = false;
        const QList<std::function<void()>> held = std::exchange(m_held, {});
        for (const auto &deliver : held)
            deliver();
    }
    int HeldAnswers() const { return int(m_held.size()); }

    QMap<QString, QString> entries;
    QStringList asked; // "Read KEY", "Write KEY", "Remove KEY", in the order asked
    Outcome writes;
    Outcome reads;

private:
    using Work = std::function<std::pair<Outcome, QString>()>;

    void Later(Answer answer, Outcome outcome)
    {
        Later(std::move(answer), [outcome] { return std::pair(outcome, QString()); });
    }
    void Later(Answer answer, Work work)
    {
        auto deliver = [answer = std::move(answer), work = std::move(work)] {
            const auto [outcome, text] = work();
            answer(outcome, outcome == Outcome::Failed ? QStringLiteral("Zugriff verweigert") : text);
        };
        if (m_holding) {
            m_held.append(std::move(deliver));
            return;
        }
        // Gone with the keyring: its entries with it.
        QTimer::singleShot(10, &m_context, std::move(deliver));
    }

    QObject m_context;
    bool m_holding = false;
    QList<std::function<void()>> m_held;
};

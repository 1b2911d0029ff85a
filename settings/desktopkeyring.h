#pragma once

#include "settings/keyring.h"

#include <functional>
#include <memory>

// The desktop's keyring through the Secret Service (GNOME Keyring, KWallet, KeePassXC), an
// entry per site user name under the program's name.
class DesktopKeyring final : public Keyring
{
public:
    void Read(const QString &key, Answer answer) override;
    void Write(const QString &key, const QString &password, Answer answer) override;
    void Remove(const QString &key, Answer answer) override;
};

// The keyring the program keeps the site password in. Tests that are not about the keyring
// make none, so that they never reach the keyring of the desktop they run on.
using KeyringMaker = std::function<std::unique_ptr<Keyring>()>;
std::unique_ptr<Keyring> MakeKeyring();
void SetKeyringMaker(KeyringMaker maker);

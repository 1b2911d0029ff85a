#pragma once

class QUrl;

// Whether no one on the way can read or change what goes to or comes from url: it is reached
// over "https", or over plain "http" on this machine itself (a loopback address, which tests
// and local stand-ins use).
bool IsEncryptedOrLocal(const QUrl &url);

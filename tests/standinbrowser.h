#pragma once

// A light stand-in of the browser for window tests that are not about the site: it never
// starts the engine. It records where it was sent; a test completes documents itself.

#include "site/browser.h"

#include <QList>

class StandInBrowser final : public Browser
{
public:
    using Browser::Browser;

    int Navigate(const QUrl &url) override
    {
        navigated.append(url);
        return int(navigated.size());
    }
    bool HasDocument() const override { return !navigated.isEmpty(); }
    BrowserReply HasElementWithId(const QString &id) override { return {elementIds.contains(id), QString()}; }
    BrowserReply HasElement(const ElementRef &element) override { return missing(element.key); }
    BrowserReply FormElementCount(const QString &form) override { return missing(form); }
    BrowserReply DocumentAddress() override { return {navigated.value(navigated.size() - 1), QString()}; }
    BrowserReply Read(const ElementRef &element, Property) override { return missing(element.key); }
    BrowserReply Write(const ElementRef &element, Property, const QVariant &, const QUrl &) override
    {
        return missing(element.key);
    }
    BrowserReply Call(const ElementRef &element, Method) override { return missing(element.key); }

    // Makes the page now loaded complete, as the engine would.
    void Complete()
    {
        emit DocumentComplete({int(navigated.size()), true, 0, navigated.value(navigated.size() - 1)});
    }

    QList<QUrl> navigated;
    QStringList elementIds; // ids the loaded page has

private:
    static BrowserReply missing(const QString &key)
    {
        return {QVariant(), QStringLiteral("Die Seite enthält kein Element \"%1\".").arg(key)};
    }
};

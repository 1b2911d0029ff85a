#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

class QWidget;

// Where an element of the loaded page is found: by its id, by its name in the document's
// "All" collection, by its place among the elements of a form, or as the first of a class.
struct ElementRef
{
    enum class Kind
    {
        Id,
        Name,
        FormItem,
        Class
    };
    Kind kind = Kind::Id;
    QString key; // the id, the name or the form's name
    int index = 0;

    static ElementRef ById(const QString &id) { return {Kind::Id, id, 0}; }
    static ElementRef ByName(const QString &name) { return {Kind::Name, name, 0}; }
    static ElementRef InForm(const QString &form, int index) { return {Kind::FormItem, form, index}; }
    static ElementRef WithClass(const QString &name) { return {Kind::Class, name, 0}; }
};

// What a page call hands back: a value, or the German text of what the page lacked.
struct BrowserReply
{
    QVariant value;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// A top-level document that has finished loading. Frames are never announced: a frame of
// the page being left (advertising, say) would pass for the page that is coming.
struct DocumentLoad
{
    // The newest Navigate() when the document was complete: a completion announced with an
    // older number belongs to a page that has been left.
    int navigation = 0;
    // False when the page could not be loaded (no network, wrong address); the browser
    // then shows its own error page.
    bool loaded = true;
    // The server's status when it answered with an error page (404, say); 0 otherwise.
    int httpStatus = 0;
    QUrl url; // the address asked for
};

// What the program needs of the embedded browser. Navigation is asynchronous; every
// top-level document that finishes loading is announced once by DocumentComplete. The page
// calls run at once and return their answer.
class Browser : public QObject
{
    Q_OBJECT

public:
    enum class Property
    {
        IsTextEdit, // read
        Name,       // read
        Value,      // write
        Checked     // write
    };
    enum class Method
    {
        Click,
        Focus,
        Submit // the form the element belongs to, as its submit button would
    };

    using QObject::QObject;

    // Starts loading url; the number of this navigation, counting up from 1.
    virtual int Navigate(const QUrl &url) = 0;
    // False before any page is loaded.
    virtual bool HasDocument() const = 0;
    // The widget that shows the pages; null for a browser without one.
    virtual QWidget *View() const { return nullptr; }

    // Whether the loaded document has an element with this id.
    virtual BrowserReply HasElementWithId(const QString &id) = 0;
    // Whether the loaded document has the element; a missing one is no error.
    virtual BrowserReply HasElement(const ElementRef &element) = 0;
    // The number of elements of the form "all" collection; an error when the form is missing.
    virtual BrowserReply FormElementCount(const QString &form) = 0;
    // The address of the document now loaded, as the document itself has it.
    virtual BrowserReply DocumentAddress() = 0;
    virtual BrowserReply Read(const ElementRef &element, Property property) = 0;
    // With onlyInto given, the value is written only while the document now loaded is at
    // that address: same scheme, host and port, and the same path but for letter case.
    // Otherwise nothing is written and the error names the document's host.
    virtual BrowserReply Write(const ElementRef &element, Property property, const QVariant &value,
                               const QUrl &onlyInto) = 0;
    virtual BrowserReply Call(const ElementRef &element, Method method) = 0;

    // The value of a "Cookie" header for a request to url: the session's cookies the
    // browser holds for the site's host, none for any other. Empty when there are none.
    virtual QByteArray CookieHeaderFor(const QUrl &url) const
    {
        Q_UNUSED(url);
        return {};
    }

signals:
    void DocumentComplete(const DocumentLoad &load);
};

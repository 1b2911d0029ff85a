#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

class QWidget;

// Where an element of the loaded page is found: by its id, by its name in the document's
// "All" collection, or by its place among the elements of a form.
struct ElementRef
{
    enum class Kind
    {
        Id,
        Name,
        FormItem
    };
    Kind kind = Kind::Id;
    QString key; // the id, the name or the form's name
    int index = 0;

    static ElementRef ById(const QString &id) { return {Kind::Id, id, 0}; }
    static ElementRef ByName(const QString &name) { return {Kind::Name, name, 0}; }
    static ElementRef InForm(const QString &form, int index) { return {Kind::FormItem, form, index}; }
};

// What a page call hands back: a value, or the German text of what the page lacked.
struct BrowserReply
{
    QVariant value;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// What the program needs of the embedded browser. Navigation is asynchronous; every
// document that finishes loading, frames included, is announced once by DocumentComplete.
// The page calls run at once and return their answer.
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
        Focus
    };

    using QObject::QObject;

    virtual void Navigate(const QUrl &url) = 0;
    // False before any page is loaded.
    virtual bool HasDocument() const = 0;
    // The widget that shows the pages; null for a browser without one.
    virtual QWidget *View() const { return nullptr; }

    // Whether the loaded document has an element with this id.
    virtual BrowserReply HasElementWithId(const QString &id) = 0;
    // The number of elements of the form "all" collection; an error when the form is missing.
    virtual BrowserReply FormElementCount(const QString &form) = 0;
    virtual BrowserReply Read(const ElementRef &element, Property property) = 0;
    virtual BrowserReply Write(const ElementRef &element, Property property, const QVariant &value) = 0;
    virtual BrowserReply Call(const ElementRef &element, Method method) = 0;

signals:
    void DocumentComplete();
};

#include "shell/logtypebox.h"

#include "records/logtypes.h"
#include "shell/logtypeicons.h"
#include "ui/scaling.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Each item: its background, the picture 2 pixels in from the top left, the name from one
// item height plus 2 pixels on, vertically centred.
class LogTypeItemDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), Scaled(21)};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        const QRect rect = option.rect;
        const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        icon.paint(painter, QRect(rect.left() + 2, rect.top() + 2, 16, 16));
        painter->setPen(selected ? palette.highlightedText().color() : QColor(Qt::blue));
        painter->drawText(rect.adjusted(rect.height() + 2, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }
};

} // namespace

LogTypeBox::LogTypeBox(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("logTypeBox"));
    setItemDelegate(new LogTypeItemDelegate(this));
    for (int i = 0; i < LogTypeCount; ++i)
        addItem(LogTypeIcon(i), LogTypeNames()[i]);
    setCurrentIndex(-1);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    palette.setColor(QPalette::ButtonText, Qt::blue);
    setPalette(palette);
}

void LogTypeBox::ShowType(const QString &typ)
{
    // An extra item after the eight holds a text they do not name.
    if (count() > LogTypeCount)
        removeItem(LogTypeCount);
    const int type = LogTypeIndex(typ);
    if (type != NoLogType) {
        setCurrentIndex(type);
    } else if (typ.isEmpty()) {
        setCurrentIndex(-1);
    } else {
        addItem(typ);
        setCurrentIndex(LogTypeCount);
    }
}

QString LogTypeBox::ChosenType() const
{
    return currentIndex() < 0 ? QString() : currentText();
}

void LogTypeBox::hidePopup()
{
    QComboBox::hidePopup();
    // The box takes the clicked item only after it has closed its list.
    QMetaObject::invokeMethod(this, &LogTypeBox::popupClosed, Qt::QueuedConnection);
}

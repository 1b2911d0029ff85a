/*
 * Holds the whole path in m_filename and shows it cut by ShortenPath to the label's inner width,
 * worked out again whenever the path, the size or the font changes, while the tooltip keeps the
 * full path.
 */
#include "shell/filenamelabel.h"

#include "shell/pathshortening.h"

#include <QDir>
#include <QEvent>

FileNameLabel::FileNameLabel(QWidget *parent) : QLabel(parent)
{
    // Plain text, so a path containing characters such as "<" is never taken for rich text and
    // shown as markup.
    setTextFormat(Qt::PlainText);
    // The label keeps its width; a long path must not widen the dialog.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void FileNameLabel::SetFilename(const QString &filename)
{
    m_filename = filename;
    setToolTip(filename);
    UpdateCaption();
}

void FileNameLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    UpdateCaption();
}

void FileNameLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateCaption();
}

void FileNameLabel::UpdateCaption()
{
    const QFontMetrics metrics = fontMetrics();
    const QString caption = ShortenPath(
        m_filename, contentsRect().width() - 1,
        [&metrics](const QString &text) { return metrics.horizontalAdvance(text); }, QDir::separator());
    if (caption != text())
        setText(caption);
}

#pragma once

#include <QLabel>

// A label that shows a path shortened to its width, leading folders first giving way to
// "...". The whole path is its tooltip.
class FileNameLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit FileNameLabel(QWidget *parent = nullptr);

    QString Filename() const { return m_filename; }
    void SetFilename(const QString &filename);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void UpdateCaption();

    QString m_filename;
};

#pragma once

#include <QIcon>
#include <QIdentityProxyModel>

// The eight 16 x 16 log type pictures of the application folder, in log type order.
QIcon LogTypeIcon(int logTypeIndex);

// The list of field notes as the list view shows it: with the log type's picture in
// front of the code.
class FieldNotesViewModel final : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

/*
 * Loads the log type pictures once from the application folder and shares them. It also puts them
 * in front of the code column of the field notes list through an identity proxy.
 */
#include "shell/logtypeicons.h"

#include "compose/smilies.h"
#include "records/fieldnoteslist.h"
#include "records/logtypes.h"
#include "support/applicationfolder.h"

#include <array>

QIcon LogTypeIcon(int logTypeIndex)
{
    // Built on the first call only; later calls copy from this array.
    static const std::array<QIcon, LogTypeCount> icons = [] {
        std::array<QIcon, LogTypeCount> loaded;
        const QString folder = ApplicationFolder();
        for (int i = 0; i < LogTypeCount; ++i)
            loaded[i] = QIcon(ImagePath(folder, LogTypeImageFile(i)));
        return loaded;
    }();
    // Any index outside 0 to LogTypeCount - 1, NoLogType included, gets an empty icon.
    if (logTypeIndex < 0 || logTypeIndex >= LogTypeCount)
        return {};
    return icons[logTypeIndex];
}

QVariant FieldNotesViewModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DecorationRole && index.column() == FieldNotesList::ColCode)
        return LogTypeIcon(QIdentityProxyModel::data(index, FieldNotesList::TypeIndexRole).toInt());
    return QIdentityProxyModel::data(index, role);
}

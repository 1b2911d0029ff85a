#include "records/uploadrecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// The upload record is read at every import: whatever lies in its place, reading it must
// neither crash nor hang, and must leave a record that can be read again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_uploadrecord";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Exportiert.sqlite"));
    for (const QString &left : QDir(folder.path()).entryList(QDir::Files))
        QFile::remove(folder.filePath(left));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            __builtin_trap();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    UploadRecord record(path, 0);
    QString problem;
    record.Read(&problem);
    record.Read(&problem);
    return 0;
}

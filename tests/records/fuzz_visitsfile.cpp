#include "records/visitsfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const VisitsFileContent content =
        ParseVisitsFile(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), TypeFilter{});
    for (const FieldNote &entry : content.entries) {
        // What the reader accepts must be a visit the rest of the program can handle.
        if (entry.cacheCode().size() > FieldNote::CodeWidth || entry.logType().size() > FieldNote::TypeWidth)
            __builtin_trap();
    }
    return 0;
}

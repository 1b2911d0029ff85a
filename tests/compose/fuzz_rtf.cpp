#include "compose/rtf.h"
#include "support/textdecoding.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        Rtf::PlainText(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Whatever the reader makes of a file, the writer must carry back unchanged (line
    // breaks come back as CR LF, whatever the file spelled them with).
    if (Rtf::PlainText(Rtf::Document(text)) != NormalizeLineBreaks(text))
        __builtin_trap();
    return 0;
}

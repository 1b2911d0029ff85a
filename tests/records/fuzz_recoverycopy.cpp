#include "records/recoverycopy.h"

#include <cstddef>
#include <cstdint>

// The recovery copy is read at every start: whatever it holds, reading it must neither fail
// nor keep the program from starting, and a copy it accepts must write back the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const RecoveryCopy copy =
        ParseRecoveryCopy(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (copy.damaged)
        return 0;
    FieldNotesList list;
    RestoreRecoveryCopy(list, copy);
    if (size_t(list.Count()) != copy.content.entries.size())
        __builtin_trap();
    const QByteArray again = EncodeRecoveryCopy(copy.state, BuildWorkingFile(list));
    if (ParseRecoveryCopy(again).damaged)
        __builtin_trap();
    return 0;
}

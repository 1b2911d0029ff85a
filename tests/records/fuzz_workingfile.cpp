/*
 * Feeds arbitrary bytes to the working-file reader and, for anything it loads without error,
 * checks a round trip: the entries go into a list, are saved and loaded again, go into a second
 * list, and that second list must save to exactly the same bytes. Input the reader rejects ends
 * the run early.
 */
#include "records/fieldnoteslist.h"
#include "records/workingfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WorkingFileContent content =
        ParseWorkingFile(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!content.error.isEmpty())
        return 0;
    // Whatever loads must save and load back equal.
    FieldNotesList list;
    // A missing running number becomes 0 in both lists, so the two saves start from the same
    // value.
    list.SetRunningNumber(content.runningNumber.value_or(0));
    for (FieldNote &entry : content.entries)
        list.Append(std::move(entry));
    const QByteArray saved = EncodeWorkingFile(BuildWorkingFile(list));
    const WorkingFileContent again = ParseWorkingFile(saved);
    if (!again.error.isEmpty() || again.entries.size() != size_t(list.Count()))
        __builtin_trap();
    FieldNotesList reloaded;
    reloaded.SetRunningNumber(again.runningNumber.value_or(0));
    for (const FieldNote &entry : again.entries)
        reloaded.Append(entry);
    // Byte equality of the two saves catches any field that one save-and-load pass drops or
    // alters.
    if (EncodeWorkingFile(BuildWorkingFile(reloaded)) != saved)
        __builtin_trap();
    return 0;
}

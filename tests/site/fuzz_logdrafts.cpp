#include "site/logdrafts.h"

#include <cstddef>
#include <cstdint>

// The drafts list comes from the network: whatever it holds, reading it must neither crash
// nor take a draft that cannot be compared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const DraftsPage page = ParseDraftsPage(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!page.error.isEmpty() && !page.drafts.empty())
        __builtin_trap();
    for (const SiteDraft &draft : page.drafts) {
        if (draft.cacheCode.isEmpty() || !draft.loggedUtc.isValid() || draft.logType.isEmpty())
            __builtin_trap();
    }
    return 0;
}

#include "update/versions.h"

#include <cstddef>
#include <cstdint>

// The version file comes from the network: whatever it holds, reading it must not fail, and
// a version it lets through must name a plain file, never a path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const VersionFile file =
        ParseVersionFile(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!file.sha256.isEmpty() && file.sha256.size() != 32)
        __builtin_trap();
    const CheckResult result = CompareVersions(QStringLiteral("1.0.0.0"), file.serverVersion);
    if (result == CheckResult::Same || result == CheckResult::Greater || result == CheckResult::Smaller) {
        const QString name = UpdaterFileName(file.serverVersion);
        if (name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")) ||
            name.contains(QChar(0)))
            __builtin_trap();
    }
    return 0;
}

#include "records/devicelogs.h"

#include <cstddef>
#include <cstdint>

// The device's log file comes from a device that may have been unplugged while it wrote:
// whatever it holds, reading it must neither crash nor hang, and every log taken must be
// whole.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const DeviceLogsContent content =
        ParseDeviceLogs(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("x"));
    if (!content.error.isEmpty() && (!content.logs.empty() || content.skipped != 0))
        __builtin_trap();
    for (const DeviceLog &log : content.logs) {
        if (log.code.isEmpty() || !log.utc.isValid() || log.utc.timeSpec() != Qt::UTC ||
            qAbs(log.offsetSeconds) > 15 * 3600)
            __builtin_trap();
    }
    return 0;
}

/*
 * Checks every character first, then lets toInt reject values beyond int: "+7" gives 7, while "-"
 * and "2147483648" give nothing.
 */
#include "support/wholenumber.h"

#include <QString>

std::optional<int> WholeNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool sign = i == 0 && (c == u'-' || c == u'+') && text.size() > 1;
        if (!sign && (c < u'0' || c > u'9'))
            return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

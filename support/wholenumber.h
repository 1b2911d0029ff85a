#pragma once

#include <QStringView>

#include <optional>

// A whole decimal number within 32 bits: an optional sign and ASCII digits, nothing else
// (no blanks, no other digits). The running number, the opacities and the working file's
// header are read this way.
std::optional<int> WholeNumber(QStringView text);

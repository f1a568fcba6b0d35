#pragma once

// How long a print's name may be typed: its bounce's file name adds a base name, suffixes and a
// format to it and must stay within what a file system takes.

#include <QString>

namespace quenda::exportscreens {

inline constexpr int maxPrintNameLength = 200;

// The name cut to maxPrintNameLength characters, never between the two halves of one.
inline QString cappedPrintName(const QString& name)
{
    if (name.size() <= maxPrintNameLength) {
        return name;
    }
    qsizetype end = maxPrintNameLength;
    if (name.at(end - 1).isHighSurrogate()) {
        --end;
    }
    return name.left(end);
}

} // namespace quenda::exportscreens

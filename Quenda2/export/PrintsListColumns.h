#pragma once

// Which optional columns the prints table shows, chosen once from the list's width and handed to
// the section headers and to every row so that titles and cells line up.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quenda::exportscreens {

struct PrintsTableColumns {
    Q_GADGET
    Q_PROPERTY(bool showsSourceMenu MEMBER showsSourceMenu)
    Q_PROPERTY(bool showsFormatWords MEMBER showsFormatWords)
    Q_PROPERTY(bool showsRangeAlways MEMBER showsRangeAlways)
    Q_PROPERTY(bool pinsName MEMBER pinsName)
    Q_PROPERTY(bool showsAudioFormat MEMBER showsAudioFormat)

public:
    bool showsSourceMenu = false;
    bool showsFormatWords = false;
    bool showsRangeAlways = false;
    bool pinsName = false;
    bool showsAudioFormat = false;

    static PrintsTableColumns allShown() { return {true, true, true, true, true}; }
    bool operator==(const PrintsTableColumns&) const = default;
};

// The columns for `width` points of row: the optional columns are granted strictly in priority
// order (source menu, format words, pinned name, range unless forced, audio format); one already
// shown stays down to its threshold, a hidden one needs 20 pt more, and the first that fails
// ends the scan. `rangeAlways` forces the range column (its width then joins the base).
PrintsTableColumns printsTableColumns(bool rangeAlways, const PrintsTableColumns& current, double width);

} // namespace quenda::exportscreens

/*
 * Decides the table's optional columns by adding up their widths in priority order. The previous
 * result is an input, so that a width wavering around a limit does not make a column flicker.
 */
#include <Quenda2/export/PrintsListColumns.h>

#include <array>

namespace quenda::exportscreens {

namespace {

struct PrintsColumnEntry {
    double extraWidth;
    bool PrintsTableColumns::*field;
};

constexpr double printsColumnsBaseWidth = 339;
constexpr double printsColumnsRangeWidth = 202;
constexpr double printsColumnsHysteresis = 20;

} // namespace

PrintsTableColumns printsTableColumns(bool rangeAlways, const PrintsTableColumns& current, double width)
{
    static constexpr std::array<PrintsColumnEntry, 5> entries{{
        {156, &PrintsTableColumns::showsSourceMenu},
        {162, &PrintsTableColumns::showsFormatWords},
        {70, &PrintsTableColumns::pinsName},
        {printsColumnsRangeWidth, &PrintsTableColumns::showsRangeAlways},
        {124, &PrintsTableColumns::showsAudioFormat},
    }};
    PrintsTableColumns result;
    result.showsRangeAlways = rangeAlways;
    double running = rangeAlways ? printsColumnsBaseWidth + printsColumnsRangeWidth : printsColumnsBaseWidth;
    for (const PrintsColumnEntry& entry : entries) {
        // A forced range is already in the result and in the base width, so its entry must neither
        // add width nor end the scan.
        if (rangeAlways && entry.field == &PrintsTableColumns::showsRangeAlways) {
            continue;
        }
        const double threshold = running + entry.extraWidth;
        const bool shown = current.*(entry.field);
        // With no forced range the source menu needs 339 + 156 = 495, or 515 while hidden; the
        // format words then need 495 + 162 = 657, or 677.
        if (width < (shown ? threshold : threshold + printsColumnsHysteresis)) {
            break;
        }
        result.*(entry.field) = true;
        running = threshold;
    }
    return result;
}

} // namespace quenda::exportscreens

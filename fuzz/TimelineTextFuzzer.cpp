// The parsers of timeline texts: Pro Tools time strings in their formats (ordered, and as
// seconds), the report's time columns, and the session bounds read from a report. An
// input's first line and the rest are also compared as a start and an end.

#include "FuzzSupport.h"

#include <Quenda2/model/SessionTimelineBounds.h>
#include <Quenda2/model/TimelineText.h>

#include <VeltoProToolsKit/session/SessionInfoReportParser.h>

#include <SystemKit/text/Text.h>

#include <vector>

using namespace quenda::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = textOf(data, size);
    quenda::TimeStringOrder::detect(text);
    quenda::TimeStringOrder::parse(text);
    const auto [start, end] = splitAt(text, "\n");
    quenda::TimeStringOrder::endsBeforeStart(start, end);
    quenda::secondsFromTimelineText(text, 48000);
    quenda::secondsFromTimelineText(text, std::nullopt);
    ptk::ProToolsSessionInfoParser::parseSeconds(text);
    ptk::ProToolsSessionInfoParser::parseSeconds(start);
    sk::text::parseDecimal(text);
    sk::text::parseInt(text);

    // Without an end line the bounds come from the last clip end, or fail when there is none.
    const std::vector<ptk::SessionTrackImport> arrangement{
        {"Track", {{{}, 1.5, 2.25, 0, "Clip"}, {{}, 0, std::nullopt, 0, "Open"}}}};
    for (const auto& tracks : {std::vector<ptk::SessionTrackImport>{}, arrangement}) {
        try {
            quenda::SessionTimelineBounds::parse(text, tracks);
        } catch (const sk::UserFacingError&) {
        }
    }
    return 0;
}

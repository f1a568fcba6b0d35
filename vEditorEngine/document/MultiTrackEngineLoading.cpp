// Loading audio into the document: not built yet; every operation does nothing.

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/text/Text.h>

#include <charconv>
#include <limits>
#include <string_view>

// Placeholder bodies ignore their arguments until the operations are built.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace ve {

namespace {

// A whole decimal number with an optional sign, nothing else, within 64 bits.
std::optional<std::int64_t> wholeDecimal(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

QCoro::Task<void> MultiTrackEngine::addTrack(sk::FileURL url, std::string name, double startTime,
                                             TrackCategory category, bool splitIntoSoundRegions,
                                             bool trimLeadingSilence)
{
    co_return;
}

QCoro::Task<void> MultiTrackEngine::loadAudioFiles(std::vector<TrackPlacement> placements, std::stop_token stop)
{
    co_return;
}

QCoro::Task<void> MultiTrackEngine::loadTrack(TrackPlacement placement, std::stop_token stop)
{
    co_return;
}

std::string MultiTrackEngine::uniqueTrackName(const std::string& name,
                                              const std::set<std::string>& lowerCasedNamesInUse)
{
    if (!lowerCasedNamesInUse.contains(sk::text::lowercased(name))) {
        return name;
    }
    auto [base, n] = splitNumericSuffix(name);
    std::string candidate = base + " " + std::to_string(n);
    while (lowerCasedNamesInUse.contains(sk::text::lowercased(candidate))) {
        ++n;
        candidate = base + " " + std::to_string(n);
    }
    return candidate;
}

std::pair<std::string, std::int64_t> MultiTrackEngine::splitNumericSuffix(const std::string& name)
{
    const std::size_t space = name.rfind(' ');
    if (space == std::string::npos || space == 0 || space + 1 == name.size()) {
        return {name, 1};
    }
    const std::optional<std::int64_t> value = wholeDecimal(std::string_view(name).substr(space + 1));
    if (!value || *value == std::numeric_limits<std::int64_t>::max()) {
        return {name, 1};
    }
    return {name.substr(0, space), *value + 1};
}

std::vector<TrackClip> MultiTrackEngine::resolveClipOverlaps(std::vector<TrackClip> clips)
{
    return {};
}

} // namespace ve

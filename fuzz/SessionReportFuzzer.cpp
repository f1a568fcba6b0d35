// The session-information report parser and the refiner that joins its clips to the clip list.
// An input is a report, optionally followed by a line "=== clip list ===" and a GetClipList
// reply body (JSON); without one the clip list is made from the parsed clips themselves, a
// little displaced, so that the refiner always has names to match.

#include "FuzzSupport.h"

#include <VeltoProToolsKit/model/PTSLClip.h>
#include <VeltoProToolsKit/session/ArrangementRefiner.h>
#include <VeltoProToolsKit/session/SessionInfoReportParser.h>

#include <SystemKit/coding/Json.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace quenda::fuzz;
namespace parser = ptk::ProToolsSessionInfoParser;

constexpr std::string_view clipListSeparator = "\n=== clip list ===\n";

// About two paths in three exist, decided by the path alone: the same input always takes the
// same branches, and both the found and the missing branches are reached.
bool existsByName(const std::string& path)
{
    return std::hash<std::string>{}(path) % 3 != 0;
}

std::vector<ptk::PTSLClip> clipListFromReply(std::string_view body)
{
    std::vector<ptk::PTSLClip> clips;
    try {
        const sk::coding::Value reply = sk::coding::readJson(body);
        const sk::coding::Object* object = reply.as<sk::coding::Object>();
        const sk::coding::Value* list = object != nullptr ? object->find("clip_list") : nullptr;
        const sk::coding::Array* entries = list != nullptr ? list->as<sk::coding::Array>() : nullptr;
        if (entries == nullptr) {
            return clips;
        }
        for (const sk::coding::Value& entry : *entries) {
            if (const sk::coding::Object* record = entry.as<sk::coding::Object>()) {
                clips.push_back(ptk::PTSLClip::fromPTSL(*record, 48000));
            }
        }
    } catch (const sk::UserFacingError&) {
    }
    return clips;
}

std::vector<ptk::PTSLClip> clipListFromTracks(const std::vector<ptk::SessionTrackImport>& tracks)
{
    std::vector<ptk::PTSLClip> clips;
    std::size_t n = 0;
    for (const ptk::SessionTrackImport& track : tracks) {
        for (const ptk::SessionClipImport& clip : track.clips) {
            const double shift = static_cast<double>(n % 5) * 0.25;
            ptk::PTSLClip entry{"file" + std::to_string(n % 7), clip.clipName, clip.startTime + shift, shift, {}};
            if (clip.duration) {
                entry.sourceEnd = shift + *clip.duration;
            }
            if (n % 4 == 3) {
                entry.timelineStart.reset();
            }
            clips.push_back(std::move(entry));
            ++n;
        }
    }
    return clips;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [report, reply] = splitAt(textOf(data, size), clipListSeparator);
    std::vector<ptk::SessionTrackImport> tracks = parser::parse(report, "/fuzz/Session/Audio Files", existsByName);
    parser::referencesAAFMedia(report);
    std::vector<ptk::PTSLClip> clips = reply.empty() ? clipListFromTracks(tracks) : clipListFromReply(reply);
    ptk::SessionArrangementRefiner::refine(std::move(tracks), clips);
    return 0;
}

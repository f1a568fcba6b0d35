#include <ProToolsSimulator/host/Vocabulary.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <string_view>

namespace ptsim {

namespace {

using google::protobuf::EnumDescriptor;
using google::protobuf::EnumValueDescriptor;
using google::protobuf::FieldDescriptor;

const HostVersion v2025_6{2025, 6, 0};
const HostVersion v2025_10{2025, 10, 0};

// The enumerations whose older names a 2025.6 host no longer reads: those the program words by
// host version. The triple-bool keeps its older names there: export bodies send them to every
// release.
constexpr std::array<std::string_view, 13> renamedFor2025_6{
    "ptsim.bodies.AudioMediaOptions", "ptsim.bodies.ESI_OutputType",     "ptsim.bodies.MainPlaylistOptions",
    "ptsim.bodies.MatchTrackOptions", "ptsim.bodies.MediaDestination",   "ptsim.bodies.MediaLocation",
    "ptsim.bodies.SpotLocationType",  "ptsim.bodies.TextAsFileFormat",   "ptsim.bodies.TimeCodeMappingOptions",
    "ptsim.bodies.TrackListFilter",   "ptsim.bodies.TrackOffsetOptions", "ptsim.bodies.TrackType",
    "ptsim.bodies.VideoMediaOptions",
};

// Members that came with 2025.6: older releases do not have them.
constexpr std::array<std::string_view, 8> addedIn2025_6{
    "ptsim.bodies.ExportMixRequestBody.audio_encoding_options",
    "ptsim.bodies.ExportMixRequestBody.end_time",
    "ptsim.bodies.ExportMixRequestBody.start_time",
    "ptsim.bodies.ExportSessionInfoAsTextRequestBody.location_type",
    "ptsim.bodies.GetTimelineSelectionRequestBody.location_type",
    "ptsim.bodies.OpenSessionRequestBody.behavior_options",
    "ptsim.bodies.SetTimelineSelectionRequestBody.location_type",
    "ptsim.bodies.SpotLocationData.location",
};

// Members those replaced: 2025.6 does not read them; 2025.10 reads them again.
constexpr std::array<std::string_view, 4> replacedIn2025_6{
    "ptsim.bodies.ExportSessionInfoAsTextRequestBody.track_offset_options",
    "ptsim.bodies.GetTimelineSelectionRequestBody.time_scale",
    "ptsim.bodies.SpotLocationData.location_options",
    "ptsim.bodies.SpotLocationData.location_value",
};

template <std::size_t N> bool contains(const std::array<std::string_view, N>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string_view prefixOf(std::string_view name)
{
    const std::size_t underscore = name.find('_');
    return underscore == std::string_view::npos ? std::string_view() : name.substr(0, underscore + 1);
}

// The prefix of the enumeration's 2025.6 names: that of the last name its zero value has.
std::string_view currentPrefix(const EnumDescriptor& type)
{
    std::string_view prefix;
    for (int i = 0; i < type.value_count(); ++i) {
        if (type.value(i)->number() == 0) {
            prefix = prefixOf(type.value(i)->name());
        }
    }
    return prefix;
}

// Each enumeration's names sorted into the two kinds once: requests check words and replies spell
// many values (several for every track of a track list).
struct Names {
    std::string prefix;                 // of the 2025.6 names
    std::map<int, std::string> older;   // the newest older name of each value that has one
    std::map<int, std::string> current; // the first 2025.6 name of each value that has one
};

const Names& namesOf(const EnumDescriptor& type)
{
    static std::mutex mutex;
    static std::map<const EnumDescriptor*, Names> cache;
    std::lock_guard lock(mutex);
    auto [entry, added] = cache.try_emplace(&type);
    Names& names = entry->second;
    if (added) {
        names.prefix = std::string(currentPrefix(type));
        for (int i = 0; i < type.value_count(); ++i) {
            const EnumValueDescriptor* value = type.value(i);
            if (!names.prefix.empty() && prefixOf(value->name()) == names.prefix) {
                names.current.try_emplace(value->number(), value->name());
            } else {
                names.older.insert_or_assign(value->number(), value->name());
            }
        }
    }
    return names; // std::map nodes stay where they are
}

bool hasCurrentPrefix(const EnumValueDescriptor& value)
{
    const Names& names = namesOf(*value.type());
    return !names.prefix.empty() && prefixOf(value.name()) == names.prefix;
}

// True when the value's number has names of both kinds.
bool isVersioned(const EnumValueDescriptor& value)
{
    const Names& names = namesOf(*value.type());
    return names.current.contains(value.number()) && names.older.contains(value.number());
}

} // namespace

bool isCurrentName(const EnumValueDescriptor& value)
{
    return isVersioned(value) && hasCurrentPrefix(value);
}

bool knowsWord(const HostPersonality& host, const EnumValueDescriptor& value)
{
    if (host.isAtLeast(v2025_10) || !isVersioned(value)) {
        return true;
    }
    if (!host.isAtLeast(v2025_6)) {
        return !hasCurrentPrefix(value);
    }
    return hasCurrentPrefix(value) || !contains(renamedFor2025_6, value.type()->full_name());
}

bool knowsMember(const HostPersonality& host, const FieldDescriptor& field)
{
    if (host.isAtLeast(v2025_10)) {
        return true;
    }
    if (!host.isAtLeast(v2025_6)) {
        return !contains(addedIn2025_6, field.full_name());
    }
    return !contains(replacedIn2025_6, field.full_name());
}

std::string spell(const EnumDescriptor& type, int number, Vocabulary vocabulary)
{
    const Names& names = namesOf(type);
    const auto& preferred = vocabulary == Vocabulary::current ? names.current : names.older;
    const auto& other = vocabulary == Vocabulary::current ? names.older : names.current;
    if (const auto found = preferred.find(number); found != preferred.end()) {
        return found->second;
    }
    if (const auto found = other.find(number); found != other.end()) {
        return found->second;
    }
    return std::to_string(number);
}

} // namespace ptsim

// Reading a GetTrackList reply of 1,000 tracks into Track values, beside a plain JSON parse
// of the same text.
//   build/bench/quenda_bench --benchmark_filter=TrackList
#include <VeltoProToolsKit/model/Track.h>

#include <SystemKit/coding/Json.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Sets the length of the list, the count the read-back check expects and the multiplier for items
// per second, so the three stay in step.
constexpr int trackCount = 1'000;

// Records as Pro Tools 2025.06 writes them: ids, index, type and format, folder, colour and
// the full attribute record.
std::string makeReply()
{
    // The loop takes these by remainder, and the lengths 7, 4 and 5 share no factor, so a
    // combination of type, format and folder comes round again only after 140 tracks. Track i = 8,
    // for example, gets TType_Aux, TFormat_Mono and Vocals.
    static const char* const types[] = {"TType_Audio",       "TType_Aux",    "TType_Midi", "TType_Instrument",
                                        "TType_BasicFolder", "TType_Master", "TType_Vca"};
    static const char* const formats[] = {"TFormat_Mono", "TFormat_Stereo", "TFormat_5_1", "TFormat_Unknown"};
    static const char* const folders[] = {"", "Drums", "Guitars", "Vocals", "FX Returns"};
    nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
    for (int i = 0; i < trackCount; ++i) {
        char id[64];
        // Both parts grow with i, so no two tracks share an id; i = 1 gives
        // {5eed0001-0000-4000-8000-000000abc001}. The text is 38 characters plus the terminator,
        // well inside the buffer.
        std::snprintf(id, sizeof id, "{%08x-0000-4000-8000-%012x}", 0x5eed0000u + i, 0xabc000u + i);
        char color[16];
        // The unsigned product wraps and the mask keeps its low 24 bits, so the text is exactly
        // six hex digits: i = 1 gives #3779B1, i = 2 gives #6EF362.
        std::snprintf(color, sizeof color, "#%06X", (i * 2654435761u) & 0xFFFFFFu);
        // nlohmann turns a braced list into an object only when each element is a pair that starts
        // with a string; one entry of another shape would make the whole record an array. The
        // ordered type keeps the members in the order written here.
        nlohmann::ordered_json track = {
            {"name", "Track " + std::to_string(i + 1) + (i % 3 == 0 ? " Lead Vox" : " Gtr DI")},
            {"type", types[i % 7]},
            {"id", id},
            {"index", i + 1},
            {"id_compressed", "0x" + std::to_string(1000 + i)},
            {"format", formats[i % 4]},
            {"timebase", "TTimebase_Samples"},
            {"color", color},
            {"parent_folder_name", folders[i % 5]},
            {"parent_folder_id", i % 5 == 0 ? "" : "{00000000-0000-4000-8000-00000000f01d}"},
            {"track_attributes",
             {{"is_inactive", i % 50 == 0 ? "TAState_SetExplicitly" : "TAState_None"},
              {"is_hidden", i % 40 == 0 ? "TAState_SetImplicitly" : "TAState_None"},
              {"is_selected", "TAState_None"},
              {"contains_clips", i % 2 == 0},
              {"contains_automation", false},
              {"is_soloed", i % 17 == 0},
              {"is_record_enabled", false},
              {"is_record_enabled_safe", false},
              {"is_input_monitoring_on", false},
              {"is_input_monitoring_on_safe", false},
              {"is_soloed_safe", false},
              {"is_muted", i % 11 == 0},
              {"is_online", true},
              {"is_frozen", false},
              {"is_open", i % 7 != 4}}},
        };
        tracks.push_back(std::move(track));
    }
    nlohmann::ordered_json reply = {{"track_list", std::move(tracks)},
                                    {"pagination_response", {{"total", trackCount}, {"limit", 0}, {"offset", 0}}}};
    return reply.dump();
}

const std::string& reply()
{
    // Built on the first call and kept, so both benchmarks parse the same bytes. Each fetches it
    // before its loop, which keeps the building out of the timing.
    static const std::string text = makeReply();
    return text;
}

std::vector<ptk::Track> readTracks(const std::string& body)
{
    const sk::coding::Value parsed = sk::coding::readJson(body);
    // Points into parsed, which must therefore outlive it. It stays null if the root is no object,
    // the member is absent or the member is no array; an empty array is accepted and gives an
    // empty result.
    const sk::coding::Array* list = nullptr;
    if (const auto* object = parsed.as<sk::coding::Object>()) {
        if (const sk::coding::Value* member = object->find("track_list")) {
            list = member->as<sk::coding::Array>();
        }
    }
    if (!list) {
        throw std::runtime_error("no track_list");
    }
    std::vector<ptk::Track> tracks;
    tracks.reserve(list->size());
    for (const sk::coding::Value& entry : *list) {
        // An entry that is not an object is passed over silently, so the result can be shorter
        // than the list. The benchmark's size check before timing would show that.
        if (const auto* record = entry.as<sk::coding::Object>()) {
            tracks.push_back(ptk::Track::fromPTSL(*record));
        }
    }
    return tracks;
}

void BM_TrackList_ReadTracks(benchmark::State& state)
{
    const std::string& body = reply();
    if (readTracks(body).size() != trackCount) {
        throw std::logic_error("reply did not read back whole");
    }
    for (auto _ : state) {
        // Declared inside the loop, so freeing the tracks is timed along with the parse and the
        // conversion.
        std::vector<ptk::Track> tracks = readTracks(body);
        benchmark::DoNotOptimize(tracks);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
    state.SetItemsProcessed(state.iterations() * trackCount);
    state.counters["reply_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_TrackList_ReadTracks)->Unit(benchmark::kMicrosecond);

void BM_TrackList_PlainJSONParse(benchmark::State& state)
{
    const std::string& body = reply();
    for (auto _ : state) {
        // The default json type keeps its members sorted by key, unlike the ordered one that wrote
        // the text. No Track is made here, and the byte and item totals are computed as in the
        // other benchmark, so the rates compare directly.
        nlohmann::json parsed = nlohmann::json::parse(body);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
    state.SetItemsProcessed(state.iterations() * trackCount);
}
BENCHMARK(BM_TrackList_PlainJSONParse)->Unit(benchmark::kMicrosecond);

} // namespace

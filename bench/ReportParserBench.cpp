// Reading a session-information text report of 1,000 tracks x 50 clips (50,000 clip rows)
// into the arrangement and refining it with a clip list of the same clips, beside a plain
// split of the same text into lines; then a hostile report of about the same size whose clip
// names join the clip list only by their beginnings.
//   build/bench/quenda_bench --benchmark_filter=Report
// The file system is an in-memory set: the bench measures the parser, not stat().
#include <VeltoProToolsKit/session/ArrangementRefiner.h>
#include <VeltoProToolsKit/session/SessionInfoReportParser.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

constexpr int trackCount = 1'000;
constexpr int clipsPerTrack = 50;
constexpr int clipsPerFile = 5;
const char* const audioFolder = "/Volumes/Data/Sessions/Big Song/Audio Files";

std::string timecode(double seconds)
{
    const int whole = static_cast<int>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60,
                  static_cast<int>((seconds - whole) * 25));
    return text;
}

std::string pad(std::string text, std::size_t width)
{
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

std::string trackHeader(const std::string& name)
{
    return "TRACK NAME:\t" + name
           + "\nCOMMENTS:\t\nUSER DELAY:\t0 Samples\nSTATE: \n"
             "PLUG-INS: \t\nCHANNEL \tEVENT   \tCLIP NAME                     \tSTART TIME    \tEND TIME      \t"
             "DURATION      \tSTATE\n";
}

std::string clipRow(int event, const std::string& name, double start)
{
    return "1       \t" + pad(std::to_string(event), 8) + "\t" + pad(name, 30) + "\t" + pad(timecode(start), 14) + "\t"
           + pad(timecode(start + 5), 14) + "\t" + pad(timecode(5), 14) + "\tUnmuted\n";
}

std::string fileName(int track, int clip)
{
    return "Track " + std::to_string(track) + "_" + std::to_string(clip / clipsPerFile) + ".wav";
}
std::string clipName(int track, int clip)
{
    return "Track " + std::to_string(track) + "_" + std::to_string(clip) + "-01";
}
double clipStart(int clip)
{
    return clip * 7.5;
}

// Laid out as Pro Tools writes it: padded columns, tabs, spaced section titles.
std::string makeReport()
{
    std::string files =
        "O N L I N E  F I L E S  I N  S E S S I O N\nFilename                                \tLocation\n";
    std::string clips = "O N L I N E  C L I P S  I N  S E S S I O N\nCLIP NAME                    \tSource File\n";
    std::string tracks = "T R A C K  L I S T I N G\n";
    for (int t = 0; t < trackCount; ++t) {
        tracks += trackHeader("Track " + std::to_string(t));
        for (int c = 0; c < clipsPerTrack; ++c) {
            if (c % clipsPerFile == 0) {
                files += pad(fileName(t, c), 40) + "\tData:Sessions:Big Song:Audio Files:\n";
            }
            clips += pad(clipName(t, c), 29) + "\t" + fileName(t, c) + "\n";
            tracks += clipRow(c + 1, clipName(t, c), clipStart(c));
        }
        tracks += "\n";
    }
    return "SESSION NAME:\tBig Song\nSAMPLE RATE:\t48000.000000\n\n\n" + files + "\n\n" + clips + "\n\n" + tracks
           + "\nM A R K E R S  L I S T I N G\n";
}

std::vector<ptk::PTSLClip> makeClipList()
{
    std::vector<ptk::PTSLClip> list;
    for (int t = 0; t < trackCount; ++t) {
        for (int c = 0; c < clipsPerTrack; ++c) {
            list.push_back({"f" + std::to_string(t), clipName(t, c), clipStart(c), c * 0.5, c * 0.5 + 5});
        }
    }
    return list;
}

const std::string& report()
{
    static const std::string text = makeReport();
    return text;
}

// --- A hostile report ----------------------------------------------------------------------

// Its clip list holds runs of one letter, 1 to `runKeys` long (each a beginning of the longer
// runs of its letter), beside ordinary names. No row names a key exactly: a row adds a suffix
// to a key, or names no key at all, and the run rows are longer than every key, so each row
// falls back to the keys its name begins with. Trying every key length for every row costs
// rows x distinct lengths there.
constexpr int runKeys = 1'400;
constexpr int hostileTracks = 340;
constexpr int runsPerTrack = 25; // two rows each

std::string runKey(int length)
{
    return std::string(static_cast<std::size_t>(length), static_cast<char>('a' + length % 26));
}
std::string suffixed(const std::string& key)
{
    return key + ".01";
}
// Joins the run of `length` only by its beginning.
std::string longRow(int length)
{
    return runKey(length) + "." + std::string(static_cast<std::size_t>(runKeys - length), 'z');
}
// Joins no key: no run is upper-case.
std::string missingRun(int length)
{
    return std::string(static_cast<std::size_t>(runKeys), static_cast<char>('A' + length % 26));
}

// The clip names of its rows, in row order: those that join, and those that join nothing.
struct HostileRows {
    std::vector<std::vector<std::string>> tracks;
    std::vector<std::string> joined;
};

HostileRows hostileRows()
{
    HostileRows rows;
    for (int t = 0; t < hostileTracks; ++t) {
        auto& track = rows.tracks.emplace_back();
        for (int c = 0; c < clipsPerTrack; ++c) {
            track.push_back(suffixed(clipName(t, c)));
            rows.joined.push_back(track.back());
        }
    }
    for (int length = 1; length <= runKeys; ++length) {
        if ((length - 1) % runsPerTrack == 0) {
            rows.tracks.emplace_back();
        }
        rows.tracks.back().push_back(longRow(length));
        rows.joined.push_back(rows.tracks.back().back());
        rows.tracks.back().push_back(missingRun(length));
    }
    return rows;
}

std::string makeHostileReport()
{
    std::string files =
        "O N L I N E  F I L E S  I N  S E S S I O N\nFilename                                \tLocation\n";
    std::string clips = "O N L I N E  C L I P S  I N  S E S S I O N\nCLIP NAME                    \tSource File\n";
    for (int t = 0; t < hostileTracks; ++t) {
        for (int c = 0; c < clipsPerTrack; ++c) {
            if (c % clipsPerFile == 0) {
                files += pad(fileName(t, c), 40) + "\tData:Sessions:Big Song:Audio Files:\n";
            }
            clips += pad(clipName(t, c), 29) + "\t" + fileName(t, c) + "\n";
        }
    }
    for (int length = 1; length <= runKeys; ++length) {
        clips += runKey(length) + "\tRuns.wav\n";
    }
    std::string tracks = "T R A C K  L I S T I N G\n";
    const HostileRows rows = hostileRows();
    for (std::size_t t = 0; t < rows.tracks.size(); ++t) {
        tracks += trackHeader("Track " + std::to_string(t));
        for (std::size_t c = 0; c < rows.tracks[t].size(); ++c) {
            tracks += clipRow(static_cast<int>(c + 1), rows.tracks[t][c], clipStart(static_cast<int>(c)));
        }
        tracks += "\n";
    }
    return "SESSION NAME:\tBig Song\nSAMPLE RATE:\t48000.000000\n\n\n" + files + "\n\n" + clips + "\n\n" + tracks
           + "\nM A R K E R S  L I S T I N G\n";
}

const std::string& hostileReport()
{
    static const std::string text = makeHostileReport();
    return text;
}

std::vector<ptk::PTSLClip> makeHostileClipList()
{
    std::vector<ptk::PTSLClip> list;
    for (const auto& track : hostileRows().tracks) {
        for (std::size_t c = 0; c < track.size(); ++c) {
            list.push_back({"f", track[c], clipStart(static_cast<int>(c)), c * 0.5, c * 0.5 + 5});
        }
    }
    return list;
}

void BM_ReportSplitLines(benchmark::State& state)
{
    const std::string_view text = report();
    for (auto _ : state) {
        std::vector<std::string_view> lines;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReportSplitLines)->Unit(benchmark::kMillisecond);

// Every audio file of the report, in the audio folder.
ptk::ProToolsSessionInfoParser::ExistenceProbe diskProbe()
{
    auto disk = std::make_shared<std::unordered_set<std::string>>();
    disk->insert(audioFolder);
    for (int t = 0; t < trackCount; ++t) {
        for (int c = 0; c < clipsPerTrack; c += clipsPerFile) {
            disk->insert(std::string(audioFolder) + "/" + fileName(t, c));
        }
    }
    return [disk](const std::string& p) { return disk->contains(p); };
}

void BM_ReportParseOnly(benchmark::State& state)
{
    const std::string& text = report();
    const auto probe = diskProbe();
    for (auto _ : state) {
        auto tracks = ptk::ProToolsSessionInfoParser::parse(text, audioFolder, probe);
        benchmark::DoNotOptimize(tracks.data());
    }
}
BENCHMARK(BM_ReportParseOnly)->Unit(benchmark::kMillisecond);

void BM_ReportRefineOnly(benchmark::State& state)
{
    const auto tracks = ptk::ProToolsSessionInfoParser::parse(report(), audioFolder, diskProbe());
    const std::vector<ptk::PTSLClip> clipList = makeClipList();
    for (auto _ : state) {
        auto refined = ptk::SessionArrangementRefiner::refine(tracks, clipList);
        benchmark::DoNotOptimize(refined.data());
    }
}
BENCHMARK(BM_ReportRefineOnly)->Unit(benchmark::kMillisecond);

// The floor under any parser of this report: building and dropping the 50,000 result values,
// each with its file URL and name, and nothing else.
void BM_ReportResultValuesOnly(benchmark::State& state)
{
    const sk::FileURL file = std::string(audioFolder) + "/" + fileName(0, 0);
    const std::string name = clipName(0, 0);
    for (auto _ : state) {
        std::vector<ptk::SessionTrackImport> tracks;
        for (int t = 0; t < trackCount; ++t) {
            ptk::SessionTrackImport& track = tracks.emplace_back();
            track.name = "Track " + std::to_string(t);
            for (int c = 0; c < clipsPerTrack; ++c) {
                track.clips.push_back({file, clipStart(c), 5.0, 0, name});
            }
        }
        benchmark::DoNotOptimize(tracks.data());
    }
}
BENCHMARK(BM_ReportResultValuesOnly)->Unit(benchmark::kMillisecond);

// The in-memory disk alone: the one existence check a parse makes for each distinct file.
void BM_ReportDiskProbesOnly(benchmark::State& state)
{
    const auto probe = diskProbe();
    std::vector<std::string> paths;
    for (int t = 0; t < trackCount; ++t) {
        for (int c = 0; c < clipsPerTrack; c += clipsPerFile) {
            paths.push_back(std::string(audioFolder) + "/" + fileName(t, c));
        }
    }
    for (auto _ : state) {
        std::size_t found = 0;
        for (const std::string& path : paths) {
            found += probe(path) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ReportDiskProbesOnly)->Unit(benchmark::kMillisecond);

// Parses and refines `text` for as long as the benchmark runs; fails it unless every clip that
// should join did.
void parseAndRefine(benchmark::State& state, const std::string& text, const std::vector<ptk::PTSLClip>& clipList,
                    std::size_t expectedClips)
{
    const auto probe = diskProbe();
    std::size_t clips = 0;
    for (auto _ : state) {
        auto tracks = ptk::SessionArrangementRefiner::refine(
            ptk::ProToolsSessionInfoParser::parse(text, audioFolder, probe), clipList);
        clips = 0;
        for (const auto& track : tracks) {
            clips += track.clips.size();
        }
        benchmark::DoNotOptimize(tracks.data());
    }
    if (clips != expectedClips) {
        state.SkipWithError("the report did not parse into every clip");
    }
    state.counters["clips"] = static_cast<double>(clips);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReportParseAndRefine(benchmark::State& state)
{
    parseAndRefine(state, report(), makeClipList(), static_cast<std::size_t>(trackCount * clipsPerTrack));
}
BENCHMARK(BM_ReportParseAndRefine)->Unit(benchmark::kMillisecond);

// Meant to stay within 3x BM_ReportParseAndRefine.
void BM_ReportHostileParseAndRefine(benchmark::State& state)
{
    parseAndRefine(state, hostileReport(), makeHostileClipList(), hostileRows().joined.size());
}
BENCHMARK(BM_ReportHostileParseAndRefine)->Unit(benchmark::kMillisecond);

} // namespace

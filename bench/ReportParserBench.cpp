// Reading a session-information text report of 1,000 tracks x 50 clips (50,000 clip rows)
// into the arrangement and refining it with a clip list of the same clips, beside a plain
// split of the same text into lines.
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
        tracks += "TRACK NAME:\tTrack " + std::to_string(t)
                  + "\nCOMMENTS:\t\nUSER DELAY:\t0 Samples\nSTATE: \n"
                    "PLUG-INS: \t\nCHANNEL \tEVENT   \tCLIP NAME                     \tSTART TIME    \tEND TIME      \t"
                    "DURATION      \tSTATE\n";
        for (int c = 0; c < clipsPerTrack; ++c) {
            if (c % clipsPerFile == 0) {
                files += pad(fileName(t, c), 40) + "\tData:Sessions:Big Song:Audio Files:\n";
            }
            clips += pad(clipName(t, c), 29) + "\t" + fileName(t, c) + "\n";
            const double start = clipStart(c);
            tracks += "1       \t" + pad(std::to_string(c + 1), 8) + "\t" + pad(clipName(t, c), 30) + "\t"
                      + pad(timecode(start), 14) + "\t" + pad(timecode(start + 5), 14) + "\t" + pad(timecode(5), 14)
                      + "\tUnmuted\n";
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

void BM_ReportParseAndRefine(benchmark::State& state)
{
    const std::string& text = report();
    const std::vector<ptk::PTSLClip> clipList = makeClipList();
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
    if (clips != static_cast<std::size_t>(trackCount * clipsPerTrack)) {
        state.SkipWithError("the report did not parse into every clip");
    }
    state.counters["clips"] = static_cast<double>(clips);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReportParseAndRefine)->Unit(benchmark::kMillisecond);

} // namespace

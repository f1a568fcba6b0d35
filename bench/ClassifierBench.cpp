// The track-name classifier over 10,000 realistic names: the golden table's names
// (VeltoRenameKit/tests/fixtures/golden_names.json) dressed as a session's files are, with takes,
// copies, sides, tempo and bit-depth tags and extensions, drawn by a fixed-seed generator so that
// every run classifies the same names. Each benchmark times its subject and, in the same
// iteration, the floor it is judged against, and reports both and their ratio:
//   - Tokenizer: `normalizeName` over every name, the floor of everything else.
//   - ClassifyLoop: `classify` at `rename`, one name after another; goal ratio ≤ 15 × tokenizer.
//   - ClassifyBatch: `classifyBatch` of all names at `rename`; goal ratio ≤ 0.7 × the loop.
//   - ColdStart: the shipped JSON loaded into an emptied cache folder: decode, compile, write.
//   - WarmStart: the shipped JSON loaded with a cache folder that holds its image (mapped image,
//     digest and checks) against a cold start into an emptied folder (decode, compile, write);
//     goal ratio ≤ 0.5.
// Run on two cores of their own, five times, medians reported:
//   taskset -c 6,7 build/bench/quenda_bench --benchmark_filter=Classifier --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true
#include "BenchSupport.h"

#include <VeltoRenameKit/classifier/VeltoClassifier.h>
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>
#include <VeltoRenameKit/tokenizer/NameTokenizer.h>

#include <SystemKit/coding/Codec.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A row of the golden table; only its name is used here.
struct GoldenName {
    std::string name;
};

} // namespace

template <> struct sk::coding::Codec<GoldenName> {
    static constexpr std::string_view typeName = "GoldenName";
    static GoldenName decode(const Decoder& d) { return {d.object().required<std::string>("name")}; }
};

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vrk::KnowledgeBase;
using vrk::ProcessingLevel;
using vrk::VeltoClassifier;

constexpr std::size_t nameCount = 10000;

// The module's tests/fixtures/ folder, which the build gives relative to the executable's folder.
fs::path fixturesFolder()
{
    return (fs::read_symlink("/proc/self/exe").parent_path() / QUENDA_BENCH_CLASSIFIER_FIXTURES).lexically_normal();
}

// The table's names without their audio extensions: the dressing adds its own.
std::vector<std::string> goldenStems()
{
    const std::vector<std::uint8_t> bytes = vrk::readWholeFile(fixturesFolder() / "golden_names.json");
    const auto rows = sk::coding::fromJson<std::vector<GoldenName>>(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::vector<std::string> stems;
    for (const GoldenName& row : rows) {
        std::string name = row.name;
        if (const auto dot = name.rfind('.'); dot != std::string::npos) {
            std::string extension = name.substr(dot + 1);
            for (char& c : extension) {
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            if (vrk::audioFileExtensions().contains(extension)) {
                name.resize(dot);
            }
        }
        stems.push_back(std::move(name));
    }
    if (stems.empty()) {
        throw std::runtime_error("the golden table holds no names");
    }
    return stems;
}

// A stem as it turns up in a session: a side, a take or a copy mark, a tag and an extension, each
// often absent. The generator's raw output (not a distribution) keeps the names the same on every
// standard library.
std::vector<std::string> realisticNames()
{
    static constexpr std::array<std::string_view, 6> sides{"", "", " L", " R", "_L", "-R"};
    static constexpr std::array<std::string_view, 10> takes{"",      "",        "_01", "_02",  "-01",
                                                            ".dup1", " Take 3", "_07", " (2)", "_Comp"};
    static constexpr std::array<std::string_view, 7> tags{"", "", "", "_120bpm", "_24bit", " 96k", "_88bpm_24bit"};
    static constexpr std::array<std::string_view, 6> extensions{".wav", ".wav", ".aif", "", ".WAV", ".aiff"};

    const std::vector<std::string> stems = goldenStems();
    std::mt19937 random(31);
    const auto pick = [&random](const auto& choices) { return choices[random() % choices.size()]; };
    std::vector<std::string> names;
    names.reserve(nameCount);
    for (std::size_t i = 0; i < nameCount; ++i) {
        std::string name = stems[i % stems.size()];
        name += pick(sides);
        name += pick(takes);
        name += pick(tags);
        name += pick(extensions);
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::uint8_t> shippedJson()
{
    const auto file = KnowledgeBase::locateResource();
    if (!file) {
        throw std::runtime_error("the shipped knowledge_base.json is not in the module");
    }
    return vrk::readWholeFile(*file);
}

struct Material {
    Material()
    {
        bench::ensureApplication();
        names = realisticNames();
        json = shippedJson();
        cacheFolder = fs::path(folder.path().toStdString()) / "VeltoRenameKit";
        fs::create_directories(cacheFolder);
        classifier = std::make_unique<VeltoClassifier>(KnowledgeBase::load(json, std::nullopt));
    }
    QTemporaryDir folder; // removed at exit
    fs::path cacheFolder;
    std::vector<std::string> names;
    std::vector<std::uint8_t> json;
    std::unique_ptr<VeltoClassifier> classifier;
};

Material& material()
{
    static Material instance;
    return instance;
}

double tokenizeAll(const std::vector<std::string>& names)
{
    const Clock::time_point start = Clock::now();
    for (const std::string& name : names) {
        benchmark::DoNotOptimize(vrk::normalizeName(name));
    }
    return bench::millisecondsSince(start);
}

double classifyOneByOne(const VeltoClassifier& classifier, const std::vector<std::string>& names)
{
    const Clock::time_point start = Clock::now();
    for (const std::string& name : names) {
        benchmark::DoNotOptimize(classifier.classify(name, ProcessingLevel::rename));
    }
    return bench::millisecondsSince(start);
}

double classifyAsBatch(const VeltoClassifier& classifier, const std::vector<std::string>& names)
{
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(classifier.classifyBatch(names, ProcessingLevel::rename));
    return bench::millisecondsSince(start);
}

// Loads the shipped JSON with the cache folder; fails the run when the outcome is not the one the
// benchmark means to time.
double timedLoad(Material& m, vrk::KBCache::Outcome expected)
{
    const Clock::time_point start = Clock::now();
    const KnowledgeBase kb = KnowledgeBase::load(m.json, m.cacheFolder);
    const double ms = bench::millisecondsSince(start);
    if (kb.cacheOutcome != expected) {
        throw std::runtime_error("the knowledge base load took another road than the one timed");
    }
    return ms;
}

void emptyCacheFolder(const Material& m)
{
    for (const fs::directory_entry& file : fs::directory_iterator(m.cacheFolder)) {
        fs::remove_all(file.path());
    }
}

void BM_ClassifierTokenizer(benchmark::State& state)
{
    Material& m = material();
    double total = 0;
    for (auto _ : state) {
        const double ms = tokenizeAll(m.names);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    state.counters["tokenizerMs"] = total / static_cast<double>(state.iterations());
    state.counters["nsPerName"] = total * 1e6 / static_cast<double>(state.iterations() * m.names.size());
}
BENCHMARK(BM_ClassifierTokenizer)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ClassifierClassifyLoop(benchmark::State& state)
{
    Material& m = material();
    double floorTotal = 0;
    double total = 0;
    for (auto _ : state) {
        floorTotal += tokenizeAll(m.names);
        const double ms = classifyOneByOne(*m.classifier, m.names);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["tokenizerMs"] = floorTotal / iterations;
    state.counters["loopMs"] = total / iterations;
    state.counters["ratio"] = total / floorTotal; // goal ≤ 15
}
BENCHMARK(BM_ClassifierClassifyLoop)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ClassifierClassifyBatch(benchmark::State& state)
{
    Material& m = material();
    double loopTotal = 0;
    double total = 0;
    for (auto _ : state) {
        loopTotal += classifyOneByOne(*m.classifier, m.names);
        const double ms = classifyAsBatch(*m.classifier, m.names);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["loopMs"] = loopTotal / iterations;
    state.counters["batchMs"] = total / iterations;
    state.counters["ratio"] = total / loopTotal; // goal ≤ 0.7
}
BENCHMARK(BM_ClassifierClassifyBatch)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ClassifierColdStart(benchmark::State& state)
{
    Material& m = material();
    double total = 0;
    for (auto _ : state) {
        emptyCacheFolder(m);
        const double ms = timedLoad(m, vrk::KBCache::Outcome::miss);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    state.counters["coldMs"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClassifierColdStart)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ClassifierWarmStart(benchmark::State& state)
{
    Material& m = material();
    double coldTotal = 0;
    double total = 0;
    for (auto _ : state) {
        emptyCacheFolder(m);
        coldTotal += timedLoad(m, vrk::KBCache::Outcome::miss);
        const double ms = timedLoad(m, vrk::KBCache::Outcome::hit);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["coldMs"] = coldTotal / iterations;
    state.counters["warmMs"] = total / iterations;
    state.counters["ratio"] = total / coldTotal; // goal ≤ 0.5
}
BENCHMARK(BM_ClassifierWarmStart)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

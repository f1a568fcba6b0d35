// Encode + decode throughput of small records through both coded-value back ends.
//   build/bench/quenda_bench --benchmark_filter=Coding
#include <SystemKit/coding/Codec.h>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

// Measures how fast a list of generated records goes through encoding and decoding, once as JSON
// and once as a property list. The Codec specialization maps a record to named fields and back,
// and both formats go through it. One pair of benchmarks writes a document per record, the other a
// single document for the whole list; both count records, so their items per second compare
// directly.
struct Clip {
    QUuid id;
    std::string name;
    int channel = 0;
    double gain = 0;
    bool muted = false;
    std::optional<std::string> comment;
    std::vector<int> markers;
    bool operator==(const Clip&) const = default;
};

} // namespace

// Stands outside the unnamed namespace because a specialization must be declared in a namespace
// that encloses the template. It must also come before the first use of the coding functions with
// Clip.
template <> struct sk::coding::Codec<Clip> {
    static Value encode(const Clip& c)
    {
        return ObjectEncoder()
            .set("id", c.id)
            .set("name", c.name)
            .set("channel", c.channel)
            .set("gain", c.gain)
            .set("muted", c.muted)
            .set("comment", c.comment)
            .set("markers", c.markers)
            .finish();
    }
    static Clip decode(const Decoder& d)
    {
        ObjectDecoder o = d.object();
        // Aggregate initialization goes by position: this order must follow the order of the
        // fields in Clip, and the keys must match those in encode.
        return {o.required<QUuid>("id"),
                o.required<std::string>("name"),
                o.required<int>("channel"),
                o.required<double>("gain"),
                o.required<bool>("muted"),
                o.optional<std::string>("comment"),
                o.required<std::vector<int>>("markers")};
    }
};

namespace {

constexpr int recordCount = 10'000;

std::vector<Clip> makeClips()
{
    std::vector<Clip> clips;
    clips.reserve(recordCount);
    for (int i = 0; i < recordCount; ++i) {
        // For i = 9999: channel 15, gain about 3.499, muted, markers 9999, 19998 and 29997.
        Clip clip{
            QUuid::createUuid(), "Lead Vox " + std::to_string(i), i % 64, -6.5 + i * 0.001, i % 3 == 0, std::nullopt,
            {i, i * 2, i * 3}};
        // Even records carry a comment and odd ones none, so both states of the optional field are
        // measured.
        if (i % 2 == 0) {
            clip.comment = "take " + std::to_string(i);
        }
        clips.push_back(std::move(clip));
    }
    return clips;
}

template <class Write, class Read> void roundTrip(benchmark::State& state, Write write, Read read)
{
    const std::vector<Clip> clips = makeClips();
    // Checked before timing starts. The first record has a comment and the last has none, so both
    // cases are covered; equality is exact, the gain included.
    for (const Clip& clip : {clips.front(), clips.back()}) {
        if (read(write(clip)) != clip) {
            throw std::logic_error("record did not round-trip");
        }
    }
    for (auto _ : state) {
        for (const Clip& clip : clips) {
            Clip back = read(write(clip));
            benchmark::DoNotOptimize(back);
        }
    }
    // One iteration handles all 10,000 records, so the rate is per record, not per pass.
    state.SetItemsProcessed(state.iterations() * recordCount);
}

// Each record as its own document, as user defaults and wire bodies hold them.
void BM_CodingJson(benchmark::State& state)
{
    roundTrip(
        state, [](const Clip& c) { return sk::coding::toJson(c); },
        [](const std::string& text) { return sk::coding::fromJson<Clip>(text); });
}
BENCHMARK(BM_CodingJson)->Unit(benchmark::kMillisecond);

void BM_CodingPlist(benchmark::State& state)
{
    roundTrip(
        state, [](const Clip& c) { return sk::coding::toPlist(c); },
        [](const sk::Data& bytes) { return sk::coding::fromPlist<Clip>(bytes); });
}
BENCHMARK(BM_CodingPlist)->Unit(benchmark::kMillisecond);

// All records in one document, as the stores hold them.
template <class Write, class Read> void batch(benchmark::State& state, Write write, Read read)
{
    const std::vector<Clip> clips = makeClips();
    for (auto _ : state) {
        // The whole list passes through one document, so the cost of opening and finishing a
        // document is paid once per iteration instead of 10,000 times.
        auto back = read(write(clips));
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

void BM_CodingJsonBatch(benchmark::State& state)
{
    batch(
        state, [](const std::vector<Clip>& c) { return sk::coding::toJson(c); },
        [](const std::string& text) { return sk::coding::fromJson<std::vector<Clip>>(text); });
}
BENCHMARK(BM_CodingJsonBatch)->Unit(benchmark::kMillisecond);

void BM_CodingPlistBatch(benchmark::State& state)
{
    batch(
        state, [](const std::vector<Clip>& c) { return sk::coding::toPlist(c); },
        [](const sk::Data& bytes) { return sk::coding::fromPlist<std::vector<Clip>>(bytes); });
}
BENCHMARK(BM_CodingPlistBatch)->Unit(benchmark::kMillisecond);

} // namespace

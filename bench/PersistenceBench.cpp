// Saving the stores through the BackgroundPersister: a queue of 1,000 jobs and a print library of
// 1,000 prints, saved as the managers save them (a copy of the state handed to the persister in a
// closure that calls the store), beside the same two lists encoded to binary property lists and
// written to a temporary file directly, in the same iteration.
//
// BM_PersistenceSave counters (medians of the iterations of one run; ask for repetitions and read
// the median aggregate): `directMs` (encode both lists and write each to a temporary file,
// flushed to the disk as the stores flush theirs), split into `encodeMs`, `writeMs` and `syncMs`;
// `mainUs`, the main thread's share of a save through the persister (the copies and the hand-off),
// and `mainRatio` = mainUs ÷ directMs (the target is ≤ 0.05); `wholeMs`, from the hand-off until
// both writes are on disk, and `wholeRatio` = wholeMs ÷ directMs (the target is ≤ 1.5).
//
// BM_PersistenceBurst: one save is started and, while its write runs, 100 more saves follow, each
// with another state. The writes that reach the disk are counted by watching the folder for the
// files being renamed into place (inotify), whatever the persister does: `queueWrites` and
// `libraryWrites` (the target is one or two each), `lastOnDisk` (1 when both files hold the
// state of the last save), `burstMainMs` (the main thread's time for the 100 saves) and
// `settleMs` (from the end of the burst until both stores are written).
//   build/bench/quenda_bench --benchmark_filter=Persistence --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)
#include "BenchSupport.h"

#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/session/PrintLibraryStore.h>
#include <Quenda2/queue/QueueStore.h>

#include <SystemKit/coding/Codec.h>

#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int jobCount = 1000;
constexpr int printCount = 1000;
constexpr int burstSaves = 100;
constexpr int iterationsPerRun = 7;

quenda::RouteOutput route(const std::string& name)
{
    return {name, quenda::RouteOutputType::bus, std::string("Out 1-2")};
}

// Exports and imports in turn, each with the settings a real job carries.
std::vector<quenda::QueueJob> makeJobs()
{
    std::vector<quenda::QueueJob> jobs;
    jobs.reserve(jobCount);
    const sk::Date created = sk::Date::fromUnixSeconds(1'800'000'000);
    for (int i = 0; i < jobCount; ++i) {
        quenda::QueueJob job;
        job.id = QUuid::createUuid();
        job.title = "Job " + std::to_string(i + 1);
        job.subtitle = "Session " + std::to_string(i % 40) + " — 12 prints";
        job.createdAt = created;
        if (i % 2 == 0) {
            quenda::ExportJobPayload payload;
            payload.sessionName = "Session " + std::to_string(i % 40);
            payload.sessionPath = "/home/user/Sessions/Session " + std::to_string(i % 40) + "/Session.ptx";
            payload.exportData.baseFileName = "Mix_" + std::to_string(i);
            payload.exportData.fileSuffixes = "_v2";
            payload.exportData.selectedProjectName = "Project " + std::to_string(i % 7);
            payload.exportData.routeOutput = route("Mix Bus");
            job.kind = quenda::QueueJobKind::export_(std::move(payload));
        } else {
            quenda::ImportJobPayload payload;
            payload.isOrganize = i % 4 == 1;
            payload.sessionPath = "/home/user/Sessions/Session " + std::to_string(i % 40) + "/Session.ptx";
            job.kind = quenda::QueueJobKind::importJob(std::move(payload));
        }
        if (i % 10 == 9) {
            job.failureMessage = "Pro Tools did not answer in time.";
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// Prints of four tracks and two categories each; a few presets and dismissed categories.
quenda::PrintLibrarySnapshot makeLibrary()
{
    quenda::PrintLibrarySnapshot library;
    library.favorites.reserve(printCount);
    for (int i = 0; i < printCount; ++i) {
        quenda::Print print;
        print.index = i;
        print.name = "Stem " + std::to_string(i + 1);
        for (int t = 0; t < 4; ++t) {
            ptk::Track track;
            track.name = "Track " + std::to_string(i * 4 + t);
            track.output = "Bus " + std::to_string(t + 1) + "-" + std::to_string(t + 2);
            track.category = t % 2 == 0 ? "Drums" : "Music";
            print.tracks.push_back(std::move(track));
        }
        print.routeOutput = route("Stem Bus " + std::to_string(i % 16));
        for (int c = 0; c < 2; ++c) {
            quenda::ExportCategory category;
            category.id = "category-" + std::to_string(c);
            category.categoryName = c == 0 ? "Drums" : "Music";
            category.folders = {"Folder A", "Folder B"};
            print.categories.push_back(std::move(category));
        }
        print.favorite = true;
        print.startTime = "00:00:10:00";
        print.stopTime = "00:03:20:00";
        library.favorites.push_back(std::move(print));
    }
    library.dismissedCategoryIDs = {"category-7", "category-9"};
    library.presets.resize(4);
    return library;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The direct way, for the floor: bytes to a temporary file, flushed and closed.
struct DirectTimes {
    double writeMs = 0;
    double syncMs = 0;
};

DirectTimes writeDirectly(const fs::path& folder, const sk::Data& bytes)
{
    std::string pattern = (folder / "direct.XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throw std::runtime_error("cannot create " + pattern);
    }
    DirectTimes times;
    const Clock::time_point start = Clock::now();
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + pattern);
        }
        written += static_cast<std::size_t>(n);
    }
    times.writeMs = bench::millisecondsSince(start);
    const Clock::time_point syncStart = Clock::now();
    ::fsync(fd);
    ::close(fd);
    times.syncMs = bench::millisecondsSince(syncStart);
    ::unlink(pattern.c_str());
    return times;
}

// The state of the application and its stores in a temporary folder.
struct Stores {
    Stores()
    {
        if (!folder.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
    }
    QTemporaryDir folder;
    fs::path path() const { return fs::path(folder.path().toStdString()); }
    std::shared_ptr<quenda::QueueStore> queueStore = std::make_shared<quenda::QueueStore>(path() / "queue.vbin");
    std::shared_ptr<quenda::PrintLibraryStore> libraryStore =
        std::make_shared<quenda::PrintLibraryStore>(path() / "prints.vbin");
    std::vector<quenda::QueueJob> jobs = makeJobs();
    quenda::PrintLibrarySnapshot library = makeLibrary();
};

// A save as the managers make it: copies of the state, each written by its store off the main
// thread. `started` (optional) is raised when the queue's write begins.
void save(quenda::BackgroundPersister& persister, const Stores& stores, std::atomic<bool>* started = nullptr)
{
    persister.enqueue([store = stores.queueStore, jobs = stores.jobs, started] {
        if (started != nullptr) {
            started->store(true);
        }
        store->save(jobs);
    });
    persister.enqueue([store = stores.libraryStore, snapshot = stores.library] { store->save(snapshot); });
}

void BM_PersistenceSave(benchmark::State& state)
{
    bench::ensureApplication();
    Stores stores;
    quenda::BackgroundPersister persister;
    save(persister, stores); // the chain's thread and the files exist before the first measure
    QCoro::waitFor(persister.drainedForTesting());

    std::vector<double> encode, write, sync, direct, mainUs, whole, mainRatio, wholeRatio;
    for (auto _ : state) {
        const Clock::time_point directStart = Clock::now();
        const sk::Data queueBytes = sk::coding::toPlist(stores.jobs);
        const sk::Data libraryBytes = sk::coding::toPlist(stores.library);
        const double encodeMs = bench::millisecondsSince(directStart);
        const DirectTimes queueTimes = writeDirectly(stores.path(), queueBytes);
        const DirectTimes libraryTimes = writeDirectly(stores.path(), libraryBytes);
        const double directMs = bench::millisecondsSince(directStart);

        const Clock::time_point saveStart = Clock::now();
        save(persister, stores);
        const double handOffMs = bench::millisecondsSince(saveStart);
        QCoro::waitFor(persister.drainedForTesting());
        const double wholeMs = bench::millisecondsSince(saveStart);

        state.SetIterationTime(wholeMs / 1000.0);
        encode.push_back(encodeMs);
        write.push_back(queueTimes.writeMs + libraryTimes.writeMs);
        sync.push_back(queueTimes.syncMs + libraryTimes.syncMs);
        direct.push_back(directMs);
        mainUs.push_back(handOffMs * 1000.0);
        whole.push_back(wholeMs);
        mainRatio.push_back(handOffMs / directMs);
        wholeRatio.push_back(wholeMs / directMs);
    }
    state.counters["encodeMs"] = median(encode);
    state.counters["writeMs"] = median(write);
    state.counters["syncMs"] = median(sync);
    state.counters["directMs"] = median(direct);
    state.counters["mainUs"] = median(mainUs);
    state.counters["wholeMs"] = median(whole);
    state.counters["mainRatio"] = median(mainRatio);
    state.counters["wholeRatio"] = median(wholeRatio);
}
BENCHMARK(BM_PersistenceSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterationsPerRun);

// Watches `folder` for files renamed into place: each is one write of a store that reached the disk.
class RenameWatch {
public:
    explicit RenameWatch(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO) < 0) {
            throw std::runtime_error("cannot watch " + folder.string());
        }
    }
    ~RenameWatch() { ::close(fd_); }
    RenameWatch(const RenameWatch&) = delete;
    RenameWatch& operator=(const RenameWatch&) = delete;

    // Counts the renames onto `name` since the last call (other names are dropped).
    struct Counts {
        int queue = 0;
        int library = 0;
    };
    Counts take()
    {
        Counts counts;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) {
                return counts;
            }
            for (ssize_t offset = 0; offset < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                const std::string name = event->len > 0 ? std::string(event->name) : std::string();
                counts.queue += name == "queue.vbin" ? 1 : 0;
                counts.library += name == "prints.vbin" ? 1 : 0;
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
};

void BM_PersistenceBurst(benchmark::State& state)
{
    bench::ensureApplication();
    Stores stores;
    quenda::BackgroundPersister persister;
    save(persister, stores);
    QCoro::waitFor(persister.drainedForTesting());
    RenameWatch watch(stores.path());
    watch.take();

    std::vector<double> queueWrites, libraryWrites, lastOnDisk, burstMain, settle;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const Clock::time_point start = Clock::now();
        std::atomic<bool> started{false};
        save(persister, stores, &started);
        while (!started.load()) {
            // the first write is picked up within microseconds; the burst must find it running
        }
        const Clock::time_point burstStart = Clock::now();
        for (int i = 0; i < burstSaves; ++i) {
            const std::string mark = "round " + std::to_string(round) + " save " + std::to_string(i);
            stores.jobs.front().title = mark;
            stores.library.favorites.front().name = mark;
            save(persister, stores);
        }
        const double burstMainMs = bench::millisecondsSince(burstStart);
        const Clock::time_point settleStart = Clock::now();
        QCoro::waitFor(persister.drainedForTesting());
        const double settleMs = bench::millisecondsSince(settleStart);
        state.SetIterationTime(bench::millisecondsSince(start) / 1000.0);

        const RenameWatch::Counts counts = watch.take();
        const bool queueLast = stores.queueStore->load() == stores.jobs;
        const bool libraryLast =
            stores.libraryStore->load().favorites.front().name == stores.library.favorites.front().name;
        queueWrites.push_back(counts.queue);
        libraryWrites.push_back(counts.library);
        lastOnDisk.push_back(queueLast && libraryLast ? 1 : 0);
        burstMain.push_back(burstMainMs);
        settle.push_back(settleMs);
    }
    state.counters["queueWrites"] = median(queueWrites);
    state.counters["libraryWrites"] = median(libraryWrites);
    state.counters["lastOnDisk"] = *std::min_element(lastOnDisk.begin(), lastOnDisk.end());
    state.counters["burstMainMs"] = median(burstMain);
    state.counters["settleMs"] = median(settle);
}
BENCHMARK(BM_PersistenceBurst)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

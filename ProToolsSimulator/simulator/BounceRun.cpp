/*
 * Runs one render at a time as timed steps on Pro Tools' scheduler. start() stores the session,
 * job and callback in Shared::run and schedules the steps that the bounce fault calls for. A step
 * that ends the render, or cancel(), takes the run out again under the mutex, then reports it
 * through end() once the lock is released. Steps carry the id of their run and do nothing when
 * that run is over, so timers need not be cancelled. They hold Shared weakly, so one that fires
 * after the runner is gone does nothing either.
 */
#include <ProToolsSimulator/simulator/BounceRun.h>

#include <ProToolsSimulator/simulator/ProTools.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace ptsim {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A growing file reaches its full size in this many parts.
constexpr int growingParts = 4;
constexpr std::chrono::nanoseconds shortestOfflineRender = 200ms;

// Only the faults that spoil the file itself reach the writer. For those that cut the render
// short, change its timing or hit the folder, the writer is asked for an ordinary file.
BounceFileFault fileFault(BounceFault fault)
{
    switch (fault) {
    case BounceFault::emptyFile:
        return BounceFileFault::emptyFile;
    case BounceFault::noFile:
        return BounceFileFault::noFile;
    case BounceFault::otherName:
        return BounceFileFault::otherName;
    case BounceFault::wrongFormat:
        return BounceFileFault::wrongFormat;
    default:
        return BounceFileFault::none;
    }
}

// Brings each staged file's copy in `folder` from `from` to `to` parts of `parts` of its bytes: the
// first part starts the file afresh, later ones add to its end, so that a reader never sees it shrink.
std::vector<fs::path> copyParts(const std::vector<fs::path>& staged, const fs::path& folder, int from, int to,
                                int parts, std::chrono::system_clock::time_point stamp)
{
    std::vector<fs::path> written;
    for (const fs::path& source : staged) {
        std::ifstream in(source, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The byte where a part ends. Both bounds of a step come from this one formula, so the
        // steps leave no gap or overlap and the last reaches the full size: 1001 bytes in 4 parts
        // end at 250, 500, 750 and 1001. Multiplying before dividing keeps the remainder from
        // being lost.
        const auto at = [&](int part) {
            return static_cast<std::size_t>(static_cast<long long>(bytes.size()) * part / parts);
        };
        const fs::path target = folder / source.filename();
        std::ofstream out(target, std::ios::binary | (from == 0 ? std::ios::trunc : std::ios::app));
        out.write(bytes.data() + at(from), static_cast<std::streamsize>(at(to) - at(from)));
        out.close();
        std::error_code ignored;
        fs::last_write_time(
            target,
            std::chrono::time_point_cast<fs::file_time_type::duration>(std::chrono::file_clock::from_sys(stamp)),
            ignored);
        written.push_back(target);
    }
    return written;
}

// The bounce's own file as Pro Tools names it in its messages.
std::string quotedFile(const BounceJob& job)
{
    return "\u201c" + job.settings.fileName + bounceExtension(job.settings.container) + "\u201d";
}

void removeAll(const std::vector<fs::path>& files)
{
    std::error_code ignored;
    for (const fs::path& file : files) {
        fs::remove(file, ignored);
    }
}

} // namespace

// All that a scheduled step needs, kept apart from BounceRunner so that steps can hold it by
// weak_ptr. Methods ending in Locked expect the mutex to be held. The mutex is not recursive, so
// notify(), which locks it, and end(), which calls notify(), must run after it is released.
struct BounceRunner::Shared : std::enable_shared_from_this<Shared> {
    struct Run {
        std::uint64_t id = 0;
        BounceJob job;
        std::chrono::nanoseconds length{0};
        Session session;
        Done done;
        BounceFault fault = BounceFault::none;
        fs::path staging;              // a growing or cut-off bounce: the whole of it, copied over in parts
        std::vector<fs::path> staged;  // its files there
        std::vector<fs::path> written; // what is in the bounce folder so far
        bool folderDeleted = false;    // the bounce folder went while it rendered
    };

    explicit Shared(ProTools& proTools) : proTools(proTools) {}

    std::chrono::system_clock::time_point stampLocked() const { return proTools.clock().now().systemTime(); }
    void stageLocked(Run& run);
    void dropStagingLocked(Run& run);
    void finish(std::uint64_t id);
    void grow(std::uint64_t id, int part);
    void quitHalfWay(std::uint64_t id);
    // The disk fills a quarter way through: the quarter written stays, the bounce fails.
    void fillDisk(std::uint64_t id);
    // The folder takes no new file: the bounce fails before anything is written.
    void refuseFolder(std::uint64_t id);
    // Someone deletes the bounce folder while the render runs, the file being written with it.
    void deleteFolder(std::uint64_t id);
    // Ends the run with the outcome: observers first, then its done callback. No lock held.
    void end(Run run, const BounceOutcome& outcome);
    void notify() const;

    ProTools& proTools;
    mutable std::mutex mutex; // files are written under it, so that Cancel never races a write
    std::optional<Run> run;
    std::uint64_t lastId = 0;
    BounceMixSettings settings;
    std::map<std::size_t, std::shared_ptr<const Observer>> observers;
    std::size_t nextObserver = 1;
};

// Renders the whole bounce once into a temporary folder of its own. Later parts find staging set
// and reuse those files, so that all parts are cut from the same bytes. The bounce folder is made
// if missing on each call, before that early return.
void BounceRunner::Shared::stageLocked(Run& run)
{
    std::error_code ignored;
    fs::create_directories(run.job.folder, ignored); // where the staged render is copied to
    if (!run.staging.empty()) {
        return;
    }
    // The path is stored before anything is written, so that dropStagingLocked can remove the
    // folder if the writer throws.
    run.staging = fs::temp_directory_path() / ("ptsim-bounce-" + makeUuid());
    fs::create_directories(run.staging);
    run.staged = writeBounce(run.session, run.job.settings, run.staging, stampLocked(), fileFault(run.fault));
}

void BounceRunner::Shared::dropStagingLocked(Run& run)
{
    if (!run.staging.empty()) {
        std::error_code ignored;
        fs::remove_all(run.staging, ignored);
        run.staging.clear();
    }
}

void BounceRunner::Shared::finish(std::uint64_t id)
{
    Run ended;
    BounceOutcome outcome;
    {
        std::lock_guard lock(mutex);
        // An old timer can also meet a newer run: if bounce 1 is cancelled and bounce 2 started,
        // the step for 1 finds id 2 here and leaves it alone.
        if (!run || run->id != id) {
            return; // cancelled meanwhile
        }
        try {
            if (run->folderDeleted) {
                // The file was open in the folder that went: Pro Tools finds it gone at the end
                // and does not make the folder again.
                throw std::runtime_error("Could not finish " + quotedFile(run->job) + ": the folder \u201c"
                                         + run->job.folder.string() + "\u201d no longer exists");
            }
            std::error_code ignored;
            fs::create_directories(run->job.folder, ignored);
            outcome.files =
                writeBounce(run->session, run->job.settings, run->job.folder, stampLocked(), fileFault(run->fault));
        } catch (const std::exception& error) {
            // The writer's exception becomes a failed outcome with its text, so observers and the
            // done callback still run.
            outcome = {BounceEnd::failed, {}, error.what()};
        }
        // The run is cleared before the lock is released, so that a done callback can start the
        // next bounce without this one counting as running.
        ended = std::move(*run);
        run.reset();
    }
    end(std::move(ended), outcome);
}

// One of the four steps of a growing file. It adds the bytes between part - 1 and part, so the
// steps must run in order.
void BounceRunner::Shared::grow(std::uint64_t id, int part)
{
    Run ended;
    BounceOutcome outcome;
    {
        std::lock_guard lock(mutex);
        if (!run || run->id != id) {
            return;
        }
        try {
            stageLocked(*run);
            run->written = copyParts(run->staged, run->job.folder, part - 1, part, growingParts, stampLocked());
        } catch (const std::exception& error) {
            outcome = {BounceEnd::failed, {}, error.what()};
        }
        // The steps before the last leave the run in place for the next one. A failure ends it at
        // once, and the steps still scheduled then find no such run.
        if (part < growingParts && outcome.end != BounceEnd::failed) {
            return;
        }
        outcome.files = outcome.end == BounceEnd::failed ? std::vector<fs::path>{} : run->written;
        dropStagingLocked(*run);
        ended = std::move(*run);
        run.reset();
    }
    end(std::move(ended), outcome);
}

// Copies one part of two, so half of the bytes stay on disk. If staging or copying throws, the run
// still ends as quit, with the error's text added.
void BounceRunner::Shared::quitHalfWay(std::uint64_t id)
{
    Run ended;
    BounceOutcome outcome{BounceEnd::quit, {}, {}};
    {
        std::lock_guard lock(mutex);
        if (!run || run->id != id) {
            return;
        }
        try {
            stageLocked(*run);
            outcome.files = copyParts(run->staged, run->job.folder, 0, 1, 2, stampLocked());
        } catch (const std::exception& error) {
            outcome.error = error.what();
        }
        dropStagingLocked(*run);
        ended = std::move(*run);
        run.reset();
    }
    end(std::move(ended), outcome);
    // This comes after end(), so that the done callback has run before Pro Tools quits.
    proTools.quitOnItsOwn();
}

// Works like quitHalfWay but with one part of four: of 1000 bytes, 250 stay and are listed in the
// outcome. The disk-full text is set first and is replaced if staging or copying throws.
void BounceRunner::Shared::fillDisk(std::uint64_t id)
{
    Run ended;
    BounceOutcome outcome{BounceEnd::failed, {}, {}};
    {
        std::lock_guard lock(mutex);
        if (!run || run->id != id) {
            return;
        }
        outcome.error = "Disk full: there is no space left for " + quotedFile(run->job);
        try {
            stageLocked(*run);
            // Pro Tools does not clean up after a full disk: what it wrote stays under the name.
            outcome.files = copyParts(run->staged, run->job.folder, 0, 1, growingParts, stampLocked());
        } catch (const std::exception& error) {
            outcome.error = error.what();
        }
        dropStagingLocked(*run);
        ended = std::move(*run);
        run.reset();
    }
    end(std::move(ended), outcome);
}

void BounceRunner::Shared::refuseFolder(std::uint64_t id)
{
    Run ended;
    BounceOutcome outcome{BounceEnd::failed, {}, {}};
    {
        std::lock_guard lock(mutex);
        if (!run || run->id != id) {
            return;
        }
        outcome.error = "Could not create " + quotedFile(run->job) + ": the folder \u201c"
                        + run->job.folder.string() + "\u201d is read-only";
        ended = std::move(*run);
        run.reset();
    }
    end(std::move(ended), outcome);
}

// Leaves the run in place: it only sets the flag that makes finish() fail later. The folder goes
// with everything in it, other files included.
void BounceRunner::Shared::deleteFolder(std::uint64_t id)
{
    std::lock_guard lock(mutex);
    if (!run || run->id != id) {
        return;
    }
    std::error_code ignored;
    fs::remove_all(run->job.folder, ignored);
    run->folderDeleted = true;
}

void BounceRunner::Shared::end(Run ended, const BounceOutcome& outcome)
{
    notify();
    // start() may be given no callback, and calling an empty std::function throws.
    if (ended.done) {
        ended.done(outcome);
    }
}

// Calls copies taken under the lock, so an observer may add or remove observers, itself included,
// without a deadlock. The shared_ptr keeps a function alive while it runs; one removed after the
// copy is made can still be called once.
void BounceRunner::Shared::notify() const
{
    std::vector<std::shared_ptr<const Observer>> called;
    {
        std::lock_guard lock(mutex);
        for (const auto& [token, observer] : observers) {
            called.push_back(observer);
        }
    }
    for (const auto& observer : called) {
        (*observer)();
    }
}

BounceRunner::BounceRunner(ProTools& proTools) : shared_(std::make_shared<Shared>(proTools)) {}

// A render still under way is dropped without its done callback being called. Its staging folder
// is removed, while parts already copied to the bounce folder stay.
BounceRunner::~BounceRunner()
{
    std::lock_guard lock(shared_->mutex);
    if (shared_->run) {
        shared_->dropStagingLocked(*shared_->run);
    }
}

// A minute at 48000 Hz is 2,880,000 samples: online it takes 60 s, offline 3 s. Two seconds
// offline would be 100 ms and are raised to 200 ms. A range that ends before it starts counts as
// empty, and the rate is held at 1 or more to avoid a division by zero.
std::chrono::nanoseconds BounceRunner::renderTime(const BounceJob& job, int sessionSampleRate)
{
    const long long samples = std::max(0LL, job.settings.end - job.settings.start);
    const auto played = std::chrono::nanoseconds(samples * 1'000'000'000LL / std::max(1, sessionSampleRate));
    return job.offline ? std::max(played / 20, shortestOfflineRender) : played;
}

std::optional<std::uint64_t> BounceRunner::start(Session session, BounceJob job, Done done)
{
    std::uint64_t id = 0;
    std::chrono::nanoseconds length{0};
    BounceFault fault = BounceFault::none;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->run) {
            return std::nullopt;
        }
        id = ++shared_->lastId;
        length = renderTime(job, session.sampleRate);
        // The fault is read once here, so changing the switch later does not affect a render under
        // way.
        fault = shared_->proTools.faults().bounceFault();
        Shared::Run started;
        started.id = id;
        started.job = std::move(job);
        started.length = length;
        started.session = std::move(session);
        started.done = std::move(done);
        started.fault = fault;
        shared_->run = std::move(started);
    }
    // Observers hear of the start before any step is scheduled, so before a step can end the run.
    shared_->notify();
    const std::weak_ptr<Shared> weak = shared_;
    ProTools& proTools = shared_->proTools;
    if (fault == BounceFault::quitsMidBounce) {
        proTools.runAfter(length / 2, [weak, id] {
            if (const auto self = weak.lock()) {
                self->quitHalfWay(id);
            }
        });
    } else if (fault == BounceFault::diskFull) {
        proTools.runAfter(length / growingParts, [weak, id] {
            if (const auto self = weak.lock()) {
                self->fillDisk(id);
            }
        });
    } else if (fault == BounceFault::readOnlyFolder) {
        proTools.runAfter(std::chrono::nanoseconds(0), [weak, id] {
            if (const auto self = weak.lock()) {
                self->refuseFolder(id);
            }
        });
    } else if (fault == BounceFault::repliesEarly) {
        for (int part = 1; part <= growingParts; ++part) {
            // For a render of 2 s the parts come at 0.5, 1, 1.5 and 2 s.
            proTools.runAfter(length * part / growingParts, [weak, id, part] {
                if (const auto self = weak.lock()) {
                    self->grow(id, part);
                }
            });
        }
    } else {
        // The deletion at half time comes on top of the normal end: finish() is still scheduled at
        // full length and reports the missing folder. Faults in the file itself also take this
        // branch, with finish() alone.
        if (fault == BounceFault::folderDeletedMidBounce) {
            proTools.runAfter(length / 2, [weak, id] {
                if (const auto self = weak.lock()) {
                    self->deleteFolder(id);
                }
            });
        }
        proTools.runAfter(length, [weak, id] {
            if (const auto self = weak.lock()) {
                self->finish(id);
            }
        });
    }
    return id;
}

bool BounceRunner::cancel()
{
    Shared::Run ended;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->run) {
            return false;
        }
        // Files are listed here only while a bounce grows in parts; the other renders put nothing
        // in the folder before the step that ends them.
        removeAll(shared_->run->written);
        shared_->dropStagingLocked(*shared_->run);
        ended = std::move(*shared_->run);
        shared_->run.reset();
    }
    shared_->end(std::move(ended), {BounceEnd::cancelled, {}, {}});
    return true;
}

std::optional<RunningBounce> BounceRunner::running() const
{
    std::lock_guard lock(shared_->mutex);
    if (!shared_->run) {
        return std::nullopt;
    }
    return RunningBounce{shared_->run->id, shared_->run->job, shared_->run->length};
}

BounceMixSettings BounceRunner::dialogSettings() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->settings;
}

void BounceRunner::setDialogSettings(const BounceMixSettings& settings)
{
    std::lock_guard lock(shared_->mutex);
    shared_->settings = settings;
}

std::size_t BounceRunner::addObserver(Observer observer)
{
    std::lock_guard lock(shared_->mutex);
    // Tokens rise and the map is sorted by them, so notify() calls observers in the order they
    // were added.
    const std::size_t token = shared_->nextObserver++;
    shared_->observers.emplace(token, std::make_shared<const Observer>(std::move(observer)));
    return token;
}

void BounceRunner::removeObserver(std::size_t token)
{
    std::lock_guard lock(shared_->mutex);
    shared_->observers.erase(token);
}

} // namespace ptsim

#pragma once

#include <ProToolsSimulator/audio/BounceWriter.h>
#include <ProToolsSimulator/model/Session.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

class ProTools;

// What the Bounce Mix dialog shows when it opens: Pro Tools keeps the last settings, Cancel
// included, and its Add MP3 box adds the MP3 copy to ExportMix's bounces as well.
struct BounceMixSettings {
    std::string fileName; // empty: the session's name
    AudioContainer container = AudioContainer::wav;
    BounceLayout layout = BounceLayout::interleaved;
    SampleFormat sampleFormat = SampleFormat::pcm24;
    int sampleRate = 48000;
    std::string mixSource; // empty: the session's first output
    bool offline = false;
    bool addMp3 = false;
    bool bypassEffects = false;

    bool operator==(const BounceMixSettings&) const = default;
};

// One bounce as asked for: what to write, where, and whether it renders faster than real time.
struct BounceJob {
    BounceSettings settings;
    std::filesystem::path folder;
    bool offline = false;
};

enum class BounceEnd {
    finished,  // the files are written
    cancelled, // stopped from its progress panel: nothing of it stays on disk
    quit,      // Pro Tools quit half way: the part written so far stays
    failed,    // the writer refused or ran out of room: what it wrote before that stays, in `files`
};

struct BounceOutcome {
    BounceEnd end = BounceEnd::finished;
    std::vector<std::filesystem::path> files; // on disk now, in the writer's order
    std::string error;                        // why it failed
};

// A render under way, as its progress panel shows it.
struct RunningBounce {
    std::uint64_t id = 0;
    BounceJob job;
    std::chrono::nanoseconds length{0};
};

// Pro Tools' bounces, one at a time: a render takes its time on Pro Tools' scheduler (an online
// bounce plays the range in real time, an offline one a twentieth of it, 200 ms at least) and
// writes its files through the one writer when it ends, stamped with Pro Tools' clock. The bounce
// fault switch changes how it ends: the file grows in four parts over the render, is written with
// the writer's fault, is cut off half way as Pro Tools quits, stops a quarter way as the disk fills
// (the quarter left under its name, as Pro Tools leaves it), is refused by a read-only folder, or
// goes with its folder when that is deleted half way. Safe from any thread; observers
// and the done callbacks run with no lock held.
class BounceRunner {
public:
    using Done = std::function<void(const BounceOutcome& outcome)>;
    using Observer = std::function<void()>;

    explicit BounceRunner(ProTools& proTools);
    ~BounceRunner();
    BounceRunner(const BounceRunner&) = delete;
    BounceRunner& operator=(const BounceRunner&) = delete;

    static std::chrono::nanoseconds renderTime(const BounceJob& job, int sessionSampleRate);

    // Starts rendering `job` from `session` as it is now; `done` runs when the render ends. None
    // when a bounce runs already (Pro Tools renders one at a time).
    std::optional<std::uint64_t> start(Session session, BounceJob job, Done done = {});
    // Stops the render under way, as its progress panel's Cancel does; false when none runs.
    bool cancel();
    std::optional<RunningBounce> running() const;

    BounceMixSettings dialogSettings() const;
    void setDialogSettings(const BounceMixSettings& settings);

    // Told when a render starts or ends.
    std::size_t addObserver(Observer observer);
    void removeObserver(std::size_t token);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

} // namespace ptsim

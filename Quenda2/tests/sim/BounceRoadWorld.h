#pragma once

// One print's bounce over the simulated Pro Tools: a session of three audio tracks, each a tone of
// its own, the production automation over the world's PTSL client and its real Bounce Mix dialog
// driver, an output folder apart from the session's "Bounced Files", and a look at what Pro Tools
// received, rendered and holds afterwards. Everything runs on the world's virtual time.

#include "tests/support/FolderListing.h"

#include "tests/sim/AutomationStage.h"
#include "tests/sim/AutomationTestSupport.h"
#include "tests/sim/ProToolsWorld.h"
#include "tests/sim/RunToCompletion.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/export/ProToolsExport.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/simulator/BounceRun.h>
#include <ProToolsSimulator/tests/support/ToneFiles.h>
#include <TestSupport/AudioProbe.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test::bounceroad {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using Bounce = ProToolsExport::IsolatedBounceRequest;

// The tracks in session order, each a file of its own tone: 220 Hz times its position + 1, at
// amplitude 0.2.
inline const Strings trackNames{"Low", "Mid", "High"};
inline const std::map<std::string, double> toneOf{{"Low", 220.0}, {"Mid", 440.0}, {"High", 660.0}};
constexpr int sessionRate = 48000;
constexpr long long clipFrames = 2 * sessionRate;

// Pro Tools of the given release in front, with a session "Road" whose tracks Low, Mid and High
// each hold one clip over the first two seconds.
class BounceRoadWorld {
public:
    explicit BounceRoadWorld(ptsim::HostVersion host = {2025, 10, 0})
        : pt(ptsim::ProToolsOptions{host, {}, "Macintosh HD"})
    {
        pt.openSession("Road", {});
        pt.proTools.editSession([](ptsim::Session& session) {
            for (const std::string& name : trackNames) {
                ptsim::Track track = ptsim::makeTrack(name);
                ptsim::AudioFile file{"file-" + name, session.audioFolder() / (name + ".wav"), 1, clipFrames,
                                      sessionRate};
                ptsim::test::writeSineFile(file, toneOf.at(name));
                session.clips.push_back({"clip-" + name, name, track.id, file.id, 0, 0, clipFrames});
                session.tracks.push_back(track);
                session.files.push_back(file);
            }
        });
        sessionFolder = pt.proTools.session()->folder;
        fs::create_directories(output);
        // Told on whichever thread starts or ends a render.
        renderObserver_ = pt.proTools.bounces().addObserver([this] {
            if (!pt.proTools.bounces().running()) {
                const std::lock_guard lock(renderEndsMutex_);
                renderEnds_.push_back(millisecondsAt(pt.world.time.monotonicNow()));
            }
        });
    }
    ~BounceRoadWorld() { pt.proTools.bounces().removeObserver(renderObserver_); }
    BounceRoadWorld(const BounceRoadWorld&) = delete;
    BounceRoadWorld& operator=(const BounceRoadWorld&) = delete;

    // Mid soloed for a stereo 24-bit print at 48 kHz from Out 1-2, rendered offline; the dialog
    // route when `bypass` is set.
    Bounce bounce(const std::string& fileName, AudioFormat format = AudioFormat::wav, bool bypass = false) const
    {
        Bounce bounce;
        bounce.isolationNames = {"Mid"};
        bounce.soloMode = true;
        bounce.fileName = fileName;
        bounce.mixSources = {{ptk::PTSLExportSourceType::output, "Out 1-2"}};
        bounce.request.audioFormat = format;
        bounce.request.bitDepth = 24;
        bounce.request.sampleRate = 48000;
        bounce.request.bypassEffects = bypass;
        bounce.channel = Channel::stereo;
        bounce.method = Method::offline;
        bounce.bounceDirectory = staging();
        bounce.outputDirectory = output;
        return bounce;
    }

    // The bounce run to its end; `between` runs on each turn before time moves.
    CompletionOf<Strings> run(Bounce bounce, std::stop_token stop = {}, const std::function<void()>& between = {})
    {
        auto completion = runToCompletion(automation.exporting().isolatedBounce(std::move(bounce), stop), pt.world.time,
                                          60s, between, [this] { return pt.callInMotion(); });
        EXPECT_TRUE(completion.finished) << sk::text::joined(lines(), "\n");
        return completion;
    }

    // Where Pro Tools writes its bounces: the session's "Bounced Files".
    fs::path staging() const { return sessionFolder / "Bounced Files"; }

    // The tracks soloed in Pro Tools now, in session order.
    Strings soloed() const
    {
        return pt.trackNamesWhere([](const ptsim::Track& track) { return track.soloed; });
    }
    std::vector<nlohmann::json> bodiesOf(int command) { return pt.bodiesOf(command); }
    // The commands Pro Tools received since `from` (an index of arrival), by number.
    std::vector<int> commandsSince(std::size_t from)
    {
        std::vector<int> commands;
        for (const ptsim::CallRecord& call : pt.proTools.server().calls()) {
            if (call.index >= from) {
                commands.push_back(call.command());
            }
        }
        return commands;
    }
    std::size_t callCount() { return pt.proTools.server().calls().size(); }

    Strings lines() const { return automationLines(capture); }

    // When each render ended (written, cancelled or cut off), in milliseconds of the world's time.
    std::vector<long long> renderEnds() const
    {
        const std::lock_guard lock(renderEndsMutex_);
        return renderEnds_;
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    AutomationStage stage{pt.ptsl(), ops, pt.world.time, pt.world.workspace};
    ProToolsAutomation& automation = stage.automation;
    QTemporaryDir outputFolder;
    fs::path output = fs::path(outputFolder.path().toStdString()) / "Prints";
    fs::path sessionFolder;

private:
    std::size_t renderObserver_ = 0;
    mutable std::mutex renderEndsMutex_;
    std::vector<long long> renderEnds_;
};

// The tone of each track in one channel of the file, by track name.
inline std::map<std::string, double> tonesIn(const fs::path& file, int channel = 0)
{
    const WrittenAudio audio = readWritten(file);
    std::map<std::string, double> tones;
    for (const auto& [name, frequency] : toneOf) {
        tones[name] = toneAmplitude(audio, channel, frequency);
    }
    return tones;
}

} // namespace quenda::test::bounceroad

#pragma once

// The template track matcher's operations against one simulated Pro Tools (a release before
// 2025.10, so that tracks are deleted through the Track menu): a session as an import into a
// template leaves it, read back from the model to check what each operation made and that no
// clip was lost.
//
//   Kick   stereo  template track, clip Kick_01
//   Bass   mono    template track, no clip
//   Gtr    mono    imported, clips Gtr_01 and Gtr_02
//   Keys   stereo  imported, clip Keys_01
//
// The operations' pauses run on a clock of their own (opsTime), so that moving it never times out
// a PTSL call in flight on the world's clock; the world's clock follows it, for Pro Tools' own
// delays (the Duplicate dialog closing after OK).

#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/templates/ProToolsTemplateTrackMatcher.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/Track.h>

#include <SystemKit/logging/Logger.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test {

class TemplateMatcherSimTest : public ::testing::Test {
protected:
    TemplateMatcherSimTest() : pt(ptsim::ProToolsOptions{ptsim::HostVersion{2024, 10, 0}, {}, "Macintosh HD"})
    {
        pt.openSession("Matching");
        pt.proTools.editSession([](ptsim::Session& session) {
            session.files.push_back(ptsim::AudioFile{"file-1", session.audioFolder() / "take.wav", 1, 480000, 48000});
            ptsim::Track kick = ptsim::makeTrack("Kick", ptsim::TrackType::audio, ptsim::TrackFormat::stereo);
            ptsim::Track bass = ptsim::makeTrack("Bass");
            ptsim::Track gtr = ptsim::makeTrack("Gtr");
            ptsim::Track keys = ptsim::makeTrack("Keys", ptsim::TrackType::audio, ptsim::TrackFormat::stereo);
            session.clips.push_back(ptsim::Clip{"clip-k1", "Kick_01", kick.id, "file-1", 0, 0, 48000, {}});
            session.clips.push_back(ptsim::Clip{"clip-g1", "Gtr_01", gtr.id, "file-1", 1000, 0, 48000, {}});
            session.clips.push_back(ptsim::Clip{"clip-g2", "Gtr_02", gtr.id, "file-1", 96000, 0, 24000, {}});
            session.clips.push_back(ptsim::Clip{"clip-y1", "Keys_01", keys.id, "file-1", 2000, 0, 48000, {}});
            session.tracks = {kick, bass, gtr, keys};
        });
    }

    // Runs the task to its end, moving the operations' clock from pause to pause (and the world's
    // with it) and waiting for PTSL replies in between.
    template <class Task> auto run(Task task)
    {
        const auto started = start(std::move(task), opsTime);
        QElapsedTimer watchdog;
        watchdog.start();
        while (!started->done && watchdog.elapsed() < 30000) {
            if (const std::optional<sk::MonotonicInstant> next = opsTime.nextDeadline()) {
                // Pro Tools' clock first, so that the operation wakes to what is due by then.
                pt.world.time.advance(*next - opsTime.monotonicNow());
                opsTime.advanceToNextDeadline();
            } else {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            }
        }
        EXPECT_TRUE(started->done) << "the operation did not finish";
        return started;
    }

    // Wraps an operation that may throw: the text of what it threw, none when it returned.
    static QCoro::Task<std::optional<std::string>> catching(QCoro::Task<void> task)
    {
        std::optional<std::string> thrown;
        try {
            co_await std::move(task);
        } catch (const std::exception& error) {
            thrown = error.what();
        }
        co_return thrown;
    }

    long long opsMs() const { return millisecondsAt(opsTime.monotonicNow()); }

    std::vector<std::string> trackNames() const { return pt.trackNames(); }

    std::optional<ptsim::Track> track(const std::string& name) const
    {
        std::optional<ptsim::Track> found;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            if (const ptsim::Track* t = state.session->findTrack(name)) {
                found = *t;
            }
        });
        return found;
    }

    // Every track's clips' names, sorted; a track without clips maps to an empty list.
    std::map<std::string, std::vector<std::string>> clipsByTrack() const
    {
        return pt.clipsByTrack([](const ptsim::Clip& clip) { return clip.name; });
    }

    std::vector<std::string> clipboard() const
    {
        std::vector<std::string> clips = pt.clipboardNames();
        std::sort(clips.begin(), clips.end());
        return clips;
    }

    // Every clip the session started with is on a track or, where a test expects it, on Pro
    // Tools' clipboard: none vanished.
    void expectNoClipVanished() const
    {
        std::vector<std::string> everywhere = clipboard();
        for (const auto& [name, clips] : clipsByTrack()) {
            everywhere.insert(everywhere.end(), clips.begin(), clips.end());
        }
        for (const char* clip : {"Kick_01", "Gtr_01", "Gtr_02", "Keys_01"}) {
            EXPECT_NE(std::find(everywhere.begin(), everywhere.end(), clip), everywhere.end()) << clip << " vanished";
        }
    }

    std::vector<std::string> lines() const { return automationLines(capture); }
    std::vector<std::string> matcherLines() const { return linesContaining(lines(), "templateMatch: "); }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    sk::VirtualTime opsTime;
    ProToolsWindowOps ops{opsTime, pt.world.workspace};
    ProToolsTemplateTrackMatcher matcher{pt.ptsl(), ops, opsTime, opsTime, pt.world.workspace};
};

} // namespace quenda::test

#pragma once

// The stage of the Bounce Mix dialog driver's simulator tests: Pro Tools in front with a session
// "Song" whose Kick (220 Hz) plays into Out 1-2 and Snare (440 Hz) into Bus 1-2, each with a clip
// over the first two seconds of a file of its tone (amplitude 0.2), and 0.5 s to 1 s selected; a
// bystander behind Pro Tools that catches any stray key or click; the production driver on the
// world's virtual time.

#include "tests/sim/ProToolsWorld.h"
#include "tests/sim/RunToCompletion.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/export/ProToolsBounceDialogDriver.h>
#include <Quenda2/model/CoreError.h>

#include <ProToolsSimulator/simulator/BounceRun.h>
#include <ProToolsSimulator/tests/support/ToneFiles.h>
#include <ProToolsSimulator/ui/BounceMixDialog.h>
#include <ProToolsSimulator/ui/BounceProgressPanel.h>
#include <TestSupport/AudioProbe.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

using Texts = std::vector<std::string>;

struct BounceDialogStage {
    static constexpr int sessionRate = 48000;
    static constexpr long long clipFrames = 2LL * sessionRate;
    static constexpr long long selectedIn = sessionRate / 2;
    static constexpr long long selectedOut = sessionRate;

    BounceDialogStage()
    {
        pt.openSession("Song", {"Kick", "Snare"});
        pt.proTools.editSession([](ptsim::Session& session) {
            for (std::size_t position = 0; position < session.tracks.size(); ++position) {
                const ptsim::Track& track = session.tracks[position];
                const ptsim::AudioFile file{ptsim::makeUuid(), session.audioFolder() / (track.name + ".wav"), 1,
                                            clipFrames, sessionRate};
                ptsim::test::writeSineFile(file, ptsim::test::trackToneFrequency(position));
                session.clips.push_back({ptsim::makeUuid(), track.name, track.id, file.id, 0, 0, clipFrames});
                session.files.push_back(file);
            }
            session.findTrack("Snare")->output = "Bus 1-2";
            session.selection.playStart = selectedIn;
            session.selection.in = selectedIn;
            session.selection.out = selectedOut;
        });
        bystander = pt.world.desktop->addBystander("com.example.bystander", "Bystander", {1300, 150}, {600, 400});
        pt.world.desktop->bringToFront(pt.pid);
    }

    // Runs a task of the driver to its end on virtual time; `between` runs on each turn before
    // time moves.
    template <class T> CompletionOf<T> run(QCoro::Task<T> task, const std::function<void()>& between = {})
    {
        return runToCompletion(std::move(task), pt.world.time, std::chrono::seconds(20), between);
    }
    // Lets Pro Tools finish what it renders.
    void letTheRenderEnd() { pt.world.time.advance(std::chrono::seconds(5)); }

    ptsim::BounceMixSettings remembered() { return pt.proTools.bounces().dialogSettings(); }
    void remember(const std::function<void(ptsim::BounceMixSettings&)>& change)
    {
        ptsim::BounceMixSettings settings = remembered();
        change(settings);
        pt.proTools.bounces().setDialogSettings(settings);
    }
    bool rendering() { return pt.proTools.bounces().running().has_value(); }
    bool dialogOpen() const { return ptsim::bounceMixDialog(*pt.ui).has_value(); }
    bool panelShown() const { return ptsim::bounceProgressPanel(*pt.ui).has_value(); }

    std::filesystem::path bouncedFolder() const { return pt.proTools.session()->bouncedFolder(); }
    // The names in the session's "Bounced Files", sorted.
    Texts bouncedFiles() const
    {
        Texts names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(bouncedFolder(), ignored)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    bool bystanderReceivedNothing() const { return pt.world.desktop->receivedBy(bystander).empty(); }
    Texts lines() const { return automationLines(capture); }
    bool loggedLineStartingWith(const std::string& start) const
    {
        const Texts all = lines();
        return std::any_of(all.begin(), all.end(), [&](const std::string& line) { return line.starts_with(start); });
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    sk::ProcessId bystander = 0;
    AXUIAutomator ui;
    ProToolsBounceDialogDriver driver{ui, pt.world.time, pt.world.workspace};
};

// What a test sets on the stage before a run.
using Given = std::function<void(BounceDialogStage&)>;

inline ptsim::BounceMixBehaviour with(const std::function<void(ptsim::BounceMixBehaviour&)>& change)
{
    ptsim::BounceMixBehaviour behaviour;
    change(behaviour);
    return behaviour;
}

inline Given dialogBehaviour(std::function<void(ptsim::BounceMixBehaviour&)> change)
{
    return [change](BounceDialogStage& stage) { ptsim::setBounceMixBehaviour(*stage.pt.ui, with(change)); };
}

inline Given progressBehaviour(std::function<void(ptsim::BounceProgressBehaviour&)> change)
{
    return [change](BounceDialogStage& stage) {
        ptsim::BounceProgressBehaviour behaviour;
        change(behaviour);
        ptsim::setBounceProgressBehaviour(*stage.pt.ui, behaviour);
    };
}

// One of the dialog's checkboxes ("Offline", "Add MP3", "Bypass Effects") shown so.
inline Given checkBox(const std::string& name, ptsim::CheckBoxShown shown)
{
    return dialogBehaviour([name, shown](auto& b) { b.checkBoxes[name] = shown; });
}

// Add MP3 left ticked in Pro Tools' kept settings, and whatever else `more` sets.
inline Given addMp3Ticked(Given more = {})
{
    return [more](BounceDialogStage& stage) {
        stage.remember([](ptsim::BounceMixSettings& settings) { settings.addMp3 = true; });
        if (more) {
            more(stage);
        }
    };
}

// How a run ended as a test reads it: "" when it returned, "cancelled" for the task-cancellation
// error, a CoreError as its description, anything else as what it says.
inline std::string thrownText(const std::exception_ptr& failure)
{
    if (!failure) {
        return {};
    }
    try {
        std::rethrow_exception(failure);
    } catch (const sk::CancellationError&) {
        return "cancelled";
    } catch (const CoreError& error) {
        return error.description();
    } catch (const std::exception& error) {
        return error.what();
    }
}

// The driver's failure as its description reads.
inline std::string dialogFailure(const std::string& text)
{
    return CoreError::automationFailed("Bounce dialog: " + text).description();
}

// Pro Tools' kept dialog settings in the dialog's own words, so that a mismatch reads plainly:
// "Drums Print | AIFF | Mono | 16 Bit | 44.1 kHz | Out 1-2 | offline | Add MP3 | bypass".
inline std::string described(const ptsim::BounceMixSettings& settings)
{
    const char* types[] = {"WAV", "AIFF", "MP3"};
    const char* depths[] = {"16 Bit", "24 Bit", "32 Bit Float"};
    const std::string layout = settings.layout == ptsim::BounceLayout::interleaved ? "Interleaved"
                               : settings.layout == ptsim::BounceLayout::mono      ? "Mono"
                                                                                   : "Multiple mono";
    return settings.fileName + " | " + types[static_cast<int>(settings.container)] + " | " + layout + " | "
           + depths[static_cast<int>(settings.sampleFormat)] + " | " + std::to_string(settings.sampleRate) + " | "
           + settings.mixSource + " |" + (settings.offline ? " offline" : "") + (settings.addMp3 ? " Add MP3" : "")
           + (settings.bypassEffects ? " bypass" : "");
}

} // namespace quenda::test

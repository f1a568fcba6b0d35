#pragma once

// The export of one session with every kind of print, end to end over the simulated Pro Tools:
// queued and run by the job runner through the production automation (or handed to the automation
// directly), on the world's virtual time, its files read back.
//
// The session "Road", in Edit window order: Kick and Snare play into "Drum Bus", which the aux
// "Drums" listens to on its way to Out 1-2; the folder "Perc", closed, holds Shaker, also on
// "Drum Bus"; Piano, Organ, Vox and Click play to Out 1-2. The user left Vox soloed and Click
// muted. Every audio track holds one second of its own tone (220 Hz times its position + 1, at
// amplitude 0.2), a file of its own in the session's "Audio Files".

#include "tests/sim/AutomationTestSupport.h"
#include "tests/sim/QueueRoadWorld.h"
#include "tests/sim/RunToCompletion.h"
#include "tests/support/FolderListing.h"

#include <Quenda2/automation/export/BouncedFileFormatMismatch.h>

#include <ProToolsSimulator/audio/MixRenderer.h>
#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/simulator/BounceRun.h>
#include <ProToolsSimulator/tests/support/ToneFiles.h>

#include <SystemKit/text/Text.h>

#include <TestSupport/AudioProbe.h>

#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test::exportroad {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// The session's tracks in Edit window order, and the audio tracks among them.
inline const Strings roadTracks{"Kick", "Snare", "Drums", "Perc", "Shaker", "Piano", "Organ", "Vox", "Click"};
inline const Strings audioTracks{"Kick", "Snare", "Shaker", "Piano", "Organ", "Vox", "Click"};

// The tone of a track of the Road session, which its file holds.
inline double toneOf(const std::string& track)
{
    for (std::size_t position = 0; position < roadTracks.size(); ++position) {
        if (roadTracks[position] == track) {
            return ptsim::test::trackToneFrequency(position);
        }
    }
    return 0.0;
}

// The Road session written to a file in `folder`, not open in Pro Tools.
inline fs::path saveRoadSession(const fs::path& folder)
{
    return writeSessionFile(folder, "Road", [](ptsim::Session& session) {
        session.io.buses.push_back({"Drum Bus", true, "Stereo", ""});
        const long long second = session.sampleRate;
        const auto audio = [](const std::string& name, const std::string& output) {
            ptsim::Track track = ptsim::makeTrack(name);
            track.output = output;
            return track;
        };
        addTrackWithClip(session, audio("Kick", "Drum Bus"), second);
        addTrackWithClip(session, audio("Snare", "Drum Bus"), second);
        ptsim::Track drums = ptsim::makeTrack("Drums", ptsim::TrackType::aux, ptsim::TrackFormat::stereo);
        drums.input = "Drum Bus";
        session.tracks.push_back(drums);
        ptsim::Track perc = ptsim::makeTrack("Perc", ptsim::TrackType::basicFolder, ptsim::TrackFormat::none);
        perc.open = false;
        session.tracks.push_back(perc);
        ptsim::Track shaker = audio("Shaker", "Drum Bus");
        shaker.parentId = perc.id;
        addTrackWithClip(session, shaker, second);
        addTrackWithClip(session, audio("Piano", "Out 1-2"), second);
        addTrackWithClip(session, audio("Organ", "Out 1-2"), second);
        ptsim::Track vox = audio("Vox", "Out 1-2");
        vox.soloed = true;
        addTrackWithClip(session, vox, second);
        ptsim::Track click = audio("Click", "Out 1-2");
        click.muted = true;
        addTrackWithClip(session, click, second);
    });
}

// --- The prints ---

inline ptk::Track printTrack(const std::string& name, ptk::TrackType type = ptk::TrackType::audio)
{
    return ptk::Track{.name = name, .type = type};
}

inline Print makePrint(std::int64_t index, std::string name, std::vector<ptk::Track> tracks, bool solo = true)
{
    Print print;
    print.index = index;
    print.name = std::move(name);
    print.tracks = std::move(tracks);
    print.isSetSoloExport = solo;
    print.mode = solo ? Mode::solo : Mode::mute;
    return print;
}

inline MultipleAudioFormat formatRow(AudioFormat format, std::int64_t sampleRate, std::int64_t bitDepth,
                                     bool bypassEffects = false)
{
    MultipleAudioFormat row;
    row.audioFormat = format;
    row.sampleRate = sampleRate;
    row.bitDepth = bitDepth;
    row.bypassEffects = bypassEffects;
    return row;
}

// The aux Drums soloed: its feeders are traced through the Edit window and soloed with it.
inline Print drumSum(std::int64_t index)
{
    return makePrint(index, "Drum Sum", {printTrack("Drums", ptk::TrackType::aux)});
}
// The category "Keys", from the category's own source; `bypassed` renders it with the effects
// bypassed, through Pro Tools' Bounce Mix dialog.
inline Print keys(std::int64_t index, bool bypassed)
{
    Print print = makePrint(index, "Keys", {printTrack("Piano"), printTrack("Organ")});
    print.categories.push_back(ExportCategory{.categoryName = "Keys"});
    print.inheritedSource = RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt};
    if (bypassed) {
        print.formatOverrides = std::vector<MultipleAudioFormat>{formatRow(AudioFormat::wav, 48000, 24, true)};
    }
    return print;
}
// One file per track; "Ghost" is not in the session.
inline Print stems(std::int64_t index)
{
    Print print = makePrint(index, "Stems", {printTrack("Kick"), printTrack("Snare"), printTrack("Ghost")});
    print.format.individualTracks = true;
    return print;
}
// Made in another session: none of its tracks is in this one.
inline Print oldPrint(std::int64_t index)
{
    return makePrint(index, "Old Print", {printTrack("Gone")});
}
// Everything but Vox, which it mutes, in AIFF at 44.1 kHz and 16 bits.
inline Print noVox(std::int64_t index)
{
    Print print = makePrint(index, "No Vox", {printTrack("Vox")}, false);
    print.formatOverrides = std::vector<MultipleAudioFormat>{formatRow(AudioFormat::aiff, 44100, 16)};
    return print;
}

// --- The world ---

struct ExportRoadWorld : QueueRoadWorld {
    // WAV at 48 kHz and 24 bits with an MP3 copy, from Out 1-2, into the custom output folder;
    // the Master print when asked.
    ExportData exportOf(std::vector<Print> prints, bool includeMaster = true) const
    {
        ExportData data;
        data.prints = std::move(prints);
        data.includeMaster = includeMaster;
        data.audioFormat = AudioFormat::wav;
        data.sampleRate = 48000;
        data.bitDepth = 24;
        data.includeMp3 = true;
        data.routeOutput = RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt};
        data.location = ExportLocation{false, output.string()};
        return data;
    }
    // Every kind of print: Drum Sum, Keys (bypassed), Stems, Old Print, No Vox, then the Master.
    ExportData everyKindOfPrint() const
    {
        return exportOf({drumSum(0), keys(1, true), stems(2), oldPrint(3), noVox(4)});
    }

    QueueJob enqueueRoad(const std::string& title, ExportData data)
    {
        return enqueue(title, ExportJobPayload{
                                  .sessionName = "Road", .sessionPath = road.string(), .exportData = std::move(data)});
    }

    // The session opened in Pro Tools (when it is not), as the user would.
    void openRoad()
    {
        if (const std::optional<ptsim::Session> open = pt.proTools.session(); !open || open->sessionFile() != road) {
            pt.proTools.openSession(road);
        }
    }
    // The export handed to the automation directly, over the Road session, run to its end;
    // `between` runs on each turn before time moves.
    CompletionOf<ExportOutcome> exportNow(ExportData data, std::stop_token stop = {},
                                          const std::function<void()>& between = {})
    {
        openRoad();
        auto exporting = automation.exportAudio(std::move(data), {}, std::move(stop));
        auto completion =
            runToCompletion(std::move(exporting), pt.world.time, 60s, between, [this] { return pt.callInMotion(); });
        EXPECT_TRUE(completion.finished) << sk::text::joined(lines(), "\n");
        return completion;
    }

    // Where Pro Tools writes its bounces: the session's "Bounced Files".
    fs::path staging() const { return road.parent_path() / "Bounced Files"; }

    // The tracks of the open session whose solo (or mute) is on, in session order.
    Strings soloed() const
    {
        return tracksWhere([](const ptsim::Track& track) { return track.soloed; });
    }
    Strings muted() const
    {
        return tracksWhere([](const ptsim::Track& track) { return track.muted; });
    }
    Strings tracksWhere(const std::function<bool(const ptsim::Track&)>& holds) const
    {
        return pt.trackNamesWhere(holds);
    }
    std::vector<nlohmann::json> bodiesOf(int command) { return pt.bodiesOf(command); }

    Strings lines() const { return automationLines(capture); }

    sk::log::ScopedCapture capture;
    QTemporaryDir roadFolder;
    fs::path road = saveRoadSession(fs::path(roadFolder.path().toStdString()));
    QTemporaryDir outputRoot;
    // The export's custom folder: made by the export.
    fs::path output = fs::path(outputRoot.path().toStdString()) / "Prints";
};

// --- Reading what the export wrote ---

// The audio tracks whose tone the file holds (in its first channel), in session order: "Kick" at a
// track's level, "Kick (faint)" for a trace of it.
inline Strings heardIn(const fs::path& file)
{
    const WrittenAudio audio = readWritten(file);
    Strings heard;
    for (const std::string& track : audioTracks) {
        const double level = toneAmplitude(audio, 0, toneOf(track));
        if (level >= 0.05) {
            heard.push_back(track);
        } else if (level >= 0.005) {
            heard.push_back(track + " (faint)");
        }
    }
    return heard;
}

inline double levelIn(const fs::path& file, const std::string& track)
{
    return toneAmplitude(readWritten(file), 0, toneOf(track));
}

// "<channels>ch <rate> Hz <bits>-bit", or "unreadable".
inline std::string formatOf(const fs::path& file)
{
    const auto format = BouncedFileFormatMismatch::readFileFormat(file);
    if (!format) {
        return "unreadable";
    }
    return std::to_string(format->channelCount) + "ch " + std::to_string(format->sampleRate) + " Hz "
           + std::to_string(format->bitDepth) + "-bit";
}

// Each result as "<print> | <format> | <file> | <error, or written>".
inline Strings resultLines(const ExportOutcome& outcome)
{
    Strings lines;
    for (const ExportOutcome::BounceResult& result : outcome.results) {
        lines.push_back(result.printName + " | " + result.formatLabel + " | " + result.fileName + " | "
                        + result.error.value_or("written"));
    }
    return lines;
}

// Each report as "<print> | <format> | <completed>/<total> | <position>/<count>".
inline Strings reportLines(const std::vector<ExportProgress>& reports)
{
    Strings lines;
    for (const ExportProgress& report : reports) {
        lines.push_back(report.currentPrintName + " | " + report.currentFormat + " | "
                        + std::to_string(report.completedBounces) + "/" + std::to_string(report.totalBounces) + " | "
                        + std::to_string(report.printIndex) + "/" + std::to_string(report.printCount));
    }
    return lines;
}

} // namespace quenda::test::exportroad

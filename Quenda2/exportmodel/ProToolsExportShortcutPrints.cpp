// Prints made in one step from the Pro Tools selection, for the global print shortcuts.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <Quenda2/platform/AppLog.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/errors/Describe.h>

#include <QPointer>

#include <exception>

namespace quenda {

namespace {

constexpr const char* shortcutSelectionFailure = "Couldn't read the Pro Tools selection";

} // namespace

// Runs as a coroutine that ends as failed, noSelection, cancelled or created. The model can be
// destroyed during a wait, so `self` is tested before any member is touched again. `ptsl` is held
// by reference and must live until the task ends.
QCoro::Task<ProToolsExportSessionViewModel::ShortcutPrintResult>
ProToolsExportSessionViewModel::createShortcutPrint(ptk::PTSLClient& ptsl, bool individual, bool solo, bool fullMix,
                                                    std::function<QCoro::Task<std::optional<std::string>>()> askName)
{
    using sk::log::pub;
    const sk::log::Logger& log = AppLog::general();
    // The model may go while Pro Tools or the prompt answers; nothing is added then.
    const QPointer<ProToolsExportSessionViewModel> self(this);
    const ShortcutPrintResult gone{ShortcutPrintOutcome::cancelled};

    std::string baseName;
    std::vector<ptk::Track> tracks;
    std::exception_ptr failure;
    try {
        co_await ptsl.connect("Velto!", "Quenda");
        // A full mix leaves `tracks` empty, so its result reports a count of 0. The connection is
        // still made, as the timeline selection is read further down.
        if (fullMix) {
            baseName = "Full Mix";
        } else {
            tracks = co_await ptsl.selectedTracks();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // This can come before the `self` test because it touches no member: the failure is reported
    // even when the model has gone.
    if (failure) {
        log.error("Shortcut print: reading the Pro Tools selection failed \u2014 ", pub(sk::describe(failure)));
        co_return ShortcutPrintResult{ShortcutPrintOutcome::failed, {}, 0, shortcutSelectionFailure};
    }
    if (!self) {
        co_return gone;
    }

    if (!fullMix) {
        if (tracks.empty()) {
            co_return ShortcutPrintResult{ShortcutPrintOutcome::noSelection};
        }
        // One track lends its own name; two or more, say Kick and Snare, need the prompt. With no
        // `askName` given, `asked` stays empty and the result is cancelled.
        if (tracks.size() == 1) {
            baseName = tracks.front().name;
        } else {
            std::optional<std::string> asked;
            try {
                if (askName) {
                    asked = co_await askName();
                }
            } catch (...) {
                // A prompt that could not be shown is taken as dismissed.
                asked.reset();
            }
            if (!self) {
                co_return gone;
            }
            if (!asked) {
                co_return ShortcutPrintResult{ShortcutPrintOutcome::cancelled};
            }
            baseName = std::move(*asked);
        }
    }

    // A selection that cannot be read leaves the print without a range, unreported.
    std::optional<ptk::SelectionRange> selection;
    try {
        selection = co_await ptsl.timelineSelection();
    } catch (...) {
        selection.reset();
    }
    if (!self) {
        co_return gone;
    }

    // Index and name come from the list as it is now, after the last wait.
    Print print;
    // There is no wait from here on, so no other coroutine on this thread can take the name before
    // the print is added.
    print.index = newPrintIndex();
    print.name = uniquePrintName(baseName, prints_);
    print.format.channel = Channel::stereo;
    // Copied, not moved: the count is taken from `tracks` again at the end.
    print.tracks = tracks;
    print.fromShortcut = true;
    // `individual` counts only when `solo` is true and `fullMix` false. Without `solo`, a full mix
    // still becomes a solo print, and a track selection becomes a mute print.
    if (solo) {
        print.mode = Mode::solo;
        print.isSetSoloExport = true;
        print.format.individualTracks = individual && !fullMix;
    } else {
        print.mode = fullMix ? Mode::solo : Mode::mute;
        print.isSetSoloExport = fullMix;
        print.format.individualTracks = false;
    }
    if (selection) {
        print.startTime = selection->first;
        print.stopTime = selection->second;
    }
    // Taken before the move below, after which `print` must not be read.
    const QUuid id = print.id;
    sessionPrints_.push_back(std::move(print));
    // The new id joins the ids already selected instead of replacing them.
    std::set<QUuid> selected = selectedPrintIDs_;
    selected.insert(id);
    setSelectedPrintIDs(std::move(selected));
    setLastCreatedPrintID(id);
    rebuildPrintList();

    const auto trackCount = static_cast<std::int64_t>(tracks.size());
    log.notice("Shortcut print '", pub(baseName), "': ", pub(trackCount), " tracks, solo=", pub(solo),
               ", individual=", pub(individual));
    co_return ShortcutPrintResult{ShortcutPrintOutcome::created, baseName, trackCount, {}};
}

} // namespace quenda

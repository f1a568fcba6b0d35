#pragma once

// What a print row shows of the list's preview: its preview button (spinner, play or pause, and
// the help text) and whether its preview panel is shown, from the controller's published state.

#include <Quenda2/preview/PrintPreviewController.h>

#include <QString>
#include <QUuid>

#include <optional>

namespace quenda::exportscreens {

// The controller's state as one row reads it.
struct PrintRowPreviewState {
    bool isActive = false;     // the controller's active print is this row's
    bool isPanelShown = false; // its panel shows this row's print and is no longer loading
    bool isLoading = false;    // the controller is setting a preview up (whichever print)
    bool isPlaying = false;
    bool isPaused = false;

    static PrintRowPreviewState of(const PrintPreviewController* controller, const QUuid& printID);
    bool operator==(const PrintRowPreviewState&) const = default;
};

namespace printrow {
// The spinner stands in for the glyph while this row's preview is being set up.
bool previewShowsSpinner(const PrintRowPreviewState& state);
// "pause.fill" while this row's preview plays, else "play.fill".
QString previewSymbol(const PrintRowPreviewState& state);
QString previewHelp(const PrintRowPreviewState& state);
} // namespace printrow

} // namespace quenda::exportscreens

/*
 * Copies the controller's state into a small value for one row, from which the button's spinner,
 * symbol and help text are then worked out without touching the controller again.
 */
#include <Quenda2/export/PrintRowPreview.h>

namespace quenda::exportscreens {

PrintRowPreviewState PrintRowPreviewState::of(const PrintPreviewController* controller, const QUuid& printID)
{
    PrintRowPreviewState state;
    // Without a controller all flags stay false, which gives the play symbol and "Preview this
    // print".
    if (controller == nullptr) {
        return state;
    }
    using Phase = PrintPreviewController::Phase;
    state.isActive = controller->activePrintID() == printID;
    state.isPanelShown = controller->panelPrintID() == printID && controller->phase() != Phase::loading;
    // Loading, playing and paused describe the controller as a whole, so the functions below pair
    // them with isActive. While another print plays, this row has isPlaying true but isActive
    // false and keeps its play symbol.
    state.isLoading = controller->phase() == Phase::loading;
    state.isPlaying = controller->isPlaying();
    state.isPaused = controller->isPaused();
    return state;
}

namespace printrow {

bool previewShowsSpinner(const PrintRowPreviewState& state)
{
    return state.isActive && state.isLoading;
}

QString previewSymbol(const PrintRowPreviewState& state)
{
    return state.isActive && state.isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString previewHelp(const PrintRowPreviewState& state)
{
    if (state.isActive && state.isPlaying) {
        return QStringLiteral("Pause preview");
    }
    if (state.isActive && state.isPaused) {
        return QStringLiteral("Resume preview");
    }
    return QStringLiteral("Preview this print");
}

} // namespace printrow

} // namespace quenda::exportscreens

/*
 * Turns the state of a PrintPreviewController into what the preview bar shows. The phase selects
 * between status text and transport, while times and levels are read from the controller on
 * request, so the change signals are what make bindings read again. Without a controller the
 * getters fall back to idle, empty or zero values. The static functions hold the arithmetic for
 * the clock, progress and bar geometry and depend on no instance.
 */
#include <Quenda2/export/PrintPreviewBarModel.h>

#include <algorithm>
#include <cmath>

namespace quenda::exportscreens {

using Phase = PrintPreviewController::Phase;

PrintPreviewBarModel::PrintPreviewBarModel(QObject* parent) : QObject(parent) {}

void PrintPreviewBarModel::setController(PrintPreviewController* controller)
{
    if (controller_ == controller) {
        return;
    }
    // The old connections go first, otherwise the previous controller would still trigger this
    // model's signals after a switch.
    for (const QMetaObject::Connection& connection : connections_) {
        disconnect(connection);
    }
    connections_.clear();
    controller_ = controller;
    if (controller) {
        using C = PrintPreviewController;
        // Phase, playing and envelope changes refresh both property groups; a clock change,
        // connected separately below, refreshes only the clock group and leaves the envelope
        // unread.
        auto content = [this] {
            emit contentChanged();
            emit clockChanged();
        };
        for (auto signal : {&C::phaseChanged, &C::isPlayingChanged, &C::envelopeChanged}) {
            connections_.push_back(connect(controller, signal, this, content));
        }
        connections_.push_back(connect(controller, &C::clockChanged, this, &PrintPreviewBarModel::clockChanged));
    }
    // Emitted for a null controller too, so bindings drop the values of the former one.
    emit controllerChanged();
    emit contentChanged();
    emit clockChanged();
}

void PrintPreviewBarModel::setIsSetSoloExport(bool solo)
{
    if (solo == isSetSoloExport_) {
        return;
    }
    isSetSoloExport_ = solo;
    emit contentChanged();
}

Phase PrintPreviewBarModel::phase() const
{
    return controller_ ? controller_->phase() : Phase::idle;
}

bool PrintPreviewBarModel::showsStatus() const
{
    const Phase p = phase();
    return p == Phase::loading || p == Phase::empty || p == Phase::failed;
}

bool PrintPreviewBarModel::showsSpinner() const
{
    return phase() == Phase::loading;
}

QString PrintPreviewBarModel::statusText() const
{
    switch (phase()) {
    case Phase::loading:
        return QStringLiteral("Setting up Pro Tools…");
    case Phase::empty:
        return QStringLiteral("None of this print's tracks are in this session");
    case Phase::failed:
        return QStringLiteral("Couldn't reach Pro Tools");
    case Phase::idle:
    // Listed instead of using a default, so a compiler can warn when a new phase has no text here.
    case Phase::ready:
        break;
    }
    return {};
}

bool PrintPreviewBarModel::showsTransport() const
{
    return phase() == Phase::ready;
}

bool PrintPreviewBarModel::showsEnvelope() const
{
    // The order matters: a missing controller counts as idle, so the transport check also guards
    // the pointer used after it.
    return showsTransport() && !controller_->envelope().empty();
}

QString PrintPreviewBarModel::emptyEnvelopeText() const
{
    return isSetSoloExport_ ? QStringLiteral("Soloing in Pro Tools") : QStringLiteral("Muting in Pro Tools");
}

QList<qreal> PrintPreviewBarModel::envelope() const
{
    return controller_ ? controller_->envelopeValues() : QList<qreal>();
}

bool PrintPreviewBarModel::isPlaying() const
{
    return controller_ && controller_->isPlaying();
}

double PrintPreviewBarModel::progress() const
{
    return controller_ ? progress(controller_->currentTime(), controller_->windowDuration()) : 0.0;
}

bool PrintPreviewBarModel::showsPlayhead() const
{
    return controller_ && controller_->windowDuration() > 0;
}

QString PrintPreviewBarModel::clockText() const
{
    return controller_ ? clockText(controller_->windowDuration(), controller_->currentTime()) : formatTime(0);
}

void PrintPreviewBarModel::scrubAt(double x, double width)
{
    if (controller_) {
        // For example, x = 50 in a width of 200 passes 0.25; a release outside the area gives a
        // value below 0 or above 1.
        controller_->scrub(x / width);
    }
}

QString PrintPreviewBarModel::formatTime(double seconds)
{
    return QString::fromStdString(PrintPreviewController::formatTime(seconds));
}

QString PrintPreviewBarModel::clockText(double windowDuration, double currentTime)
{
    return QString::fromStdString(PrintPreviewController::clockTextFor(windowDuration, currentTime));
}

double PrintPreviewBarModel::progress(double currentTime, double windowDuration)
{
    // Written as a negated comparison so that a NaN duration is caught along with zero and
    // negative ones.
    if (!(windowDuration > 0)) {
        return 0;
    }
    const double ratio = currentTime / windowDuration;
    // NaN is tested before clamping because std::clamp would let it through. 30 of 120 seconds
    // gives 0.25, and 130 of 120 gives 1.
    return std::isnan(ratio) ? 0.0 : std::clamp(ratio, 0.0, 1.0);
}

PrintPreviewEnvelopeDrawing PrintPreviewBarModel::drawEnvelope(const std::vector<float>& envelope, double width,
                                                               double height, double progress)
{
    PrintPreviewEnvelopeDrawing drawing;
    const std::size_t n = envelope.size();
    // Returns no bars and a line width of 0; this also keeps the division by n below valid.
    if (n == 0 || !(width > 0)) {
        return drawing;
    }
    const double step = width / static_cast<double>(n);
    const double midline = height * 0.5;
    const double playheadX = progress * width;
    // Leaves 1 pt free above and below a bar of level 1: at height 40 it runs from 1 to 39. Levels
    // are not limited here, so a larger one would reach further.
    const double usable = height - 2;
    // Bars take 70% of their slot, but at least 1 pt: 100 levels over 200 give 1.4, while 400
    // levels have slots of 0.5 and overlap.
    drawing.lineWidth = std::max(step * 0.7, 1.0);
    for (std::size_t i = 0; i < n; ++i) {
        // The centre of the slot. Four levels over 200 sit at 25, 75, 125 and 175, so progress 0.5
        // puts the first two in the played part.
        const double x = static_cast<double>(i) * step + step * 0.5;
        const double half = std::max(static_cast<double>(envelope[i]) * usable, 1.0) * 0.5;
        const PrintPreviewEnvelopeDrawing::Bar bar{x, midline - half, midline + half};
        (x <= playheadX ? drawing.played : drawing.upcoming).push_back(bar);
    }
    return drawing;
}

double PrintPreviewBarModel::playheadOffset(double progress, double width)
{
    // The travel is shortened by the playhead's own width: over 200, progress 1 gives 198.5, so
    // its right edge ends at 200. An area narrower than the playhead keeps it at 0.
    return progress * std::max(width - playheadWidth, 0.0);
}

} // namespace quenda::exportscreens

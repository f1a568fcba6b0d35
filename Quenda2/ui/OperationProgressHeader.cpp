/*
 * Turns a phase text, an optional fraction and an elaboration into the texts and flags that a
 * progress header binds to. A coroutine timer, restarted by a new phase or a return to the screen,
 * sets isTakingLong_ after slowPhaseDelay, and a non-empty elaboration shows from then on.
 * Stopping the timer relies on both the stop token and a QPointer, because the coroutine can
 * resume after the model has changed or gone. Setters drop unchanged values and store before they
 * signal, so a handler reads the new state.
 */
#include "OperationProgressHeader.h"

#include "EmberProgressBar.h"

#include <SystemKit/text/Text.h>

#include <QPointer>

#include <cmath>
#include <vector>

namespace quenda::ui {

namespace {

sk::Sleeper* newHeaderSleeper = nullptr;

// NaN counts as missing; an infinity passes as known.
bool isKnownFraction(std::optional<double> fraction)
{
    return fraction.has_value() && !std::isnan(*fraction);
}

} // namespace

std::optional<std::string> operationPercentText(std::optional<double> fraction)
{
    if (!isKnownFraction(fraction)) {
        return std::nullopt;
    }
    return sk::text::formatInteger(progressPercent(*fraction)) + "%";
}

// An empty elaboration is skipped so that no separator dangles: phase "Copying", a NaN fraction
// and "Large files" give "Copying. Large files".
std::string operationProgressAccessibilityLabel(const std::string& phase, std::optional<double> fraction,
                                                const std::optional<std::string>& shownElaboration)
{
    std::vector<std::string> parts{phase};
    if (isKnownFraction(fraction)) {
        parts.push_back(spokenPercent(*fraction));
    }
    if (shownElaboration && !shownElaboration->empty()) {
        parts.push_back(*shownElaboration);
    }
    return sk::text::joined(parts, ". ");
}

// The override is read once, at construction, so changing it later leaves existing headers on
// their old sleeper.
OperationProgressHeaderModel::OperationProgressHeaderModel(QObject* parent)
    : OperationProgressHeaderModel(newHeaderSleeper ? *newHeaderSleeper : sk::systemSleeper(), parent)
{
}

// The sleeper is kept by reference and must outlive the model and its timer.
OperationProgressHeaderModel::OperationProgressHeaderModel(sk::Sleeper& sleeper, QObject* parent)
    : QObject(parent)
    , sleeper_(sleeper)
{
}

OperationProgressHeaderModel::~OperationProgressHeaderModel()
{
    slowPhaseTimer_.cancel();
}

sk::Sleeper* OperationProgressHeaderModel::setSleeperForNewHeaders(sk::Sleeper* sleeper)
{
    sk::Sleeper* previous = newHeaderSleeper;
    newHeaderSleeper = sleeper;
    return previous;
}

void OperationProgressHeaderModel::setPhase(const QString& phase)
{
    // The timer is keyed by the phase text: the same text again keeps it running.
    if (phase == phase_) {
        return;
    }
    phase_ = phase;
    Q_EMIT phaseChanged();
    restartSlowPhaseTimer();
    Q_EMIT accessibleLabelChanged();
}

void OperationProgressHeaderModel::setFraction(std::optional<double> fraction)
{
    // NaN never equals itself, so without the last test a repeated NaN would signal each time.
    // Going from no value to NaN still counts as a change.
    const bool same = fraction.has_value() == fraction_.has_value()
                      && (!fraction || *fraction == *fraction_ || (std::isnan(*fraction) && std::isnan(*fraction_)));
    if (same) {
        return;
    }
    fraction_ = fraction;
    Q_EMIT fractionChanged();
    Q_EMIT accessibleLabelChanged();
}

QVariant OperationProgressHeaderModel::fractionVariant() const
{
    return fraction_ ? QVariant(*fraction_) : QVariant();
}

void OperationProgressHeaderModel::setFractionVariant(const QVariant& fraction)
{
    bool isNumber = false;
    // An invalid or null variant leaves isNumber false and so becomes an unknown fraction, not 0.
    // Numeric text such as "0.5" does convert.
    const double value = fraction.isValid() && !fraction.isNull() ? fraction.toDouble(&isNumber) : 0;
    setFraction(isNumber ? std::optional<double>(value) : std::nullopt);
}

void OperationProgressHeaderModel::setElaboration(const QString& elaboration)
{
    if (elaboration == elaboration_) {
        return;
    }
    // Read before the assignment, because showsElaboration() depends on elaboration_: going from
    // empty to "Large files" in a slow phase flips it from false to true.
    const bool showed = showsElaboration();
    elaboration_ = elaboration;
    Q_EMIT elaborationChanged();
    if (showed != showsElaboration()) {
        Q_EMIT showsElaborationChanged();
    }
    Q_EMIT accessibleLabelChanged();
}

bool OperationProgressHeaderModel::showsBar() const
{
    return isKnownFraction(fraction_);
}

double OperationProgressHeaderModel::barValue() const
{
    return showsBar() ? clampedProgressFraction(*fraction_) : 0;
}

QString OperationProgressHeaderModel::percentText() const
{
    return QString::fromStdString(operationPercentText(fraction_).value_or(std::string()));
}

QString OperationProgressHeaderModel::accessibleLabel() const
{
    std::optional<std::string> shown;
    // Hidden text is left out, so the spoken label matches what is drawn.
    if (showsElaboration()) {
        shown = elaboration_.toStdString();
    }
    return QString::fromStdString(operationProgressAccessibilityLabel(phase_.toStdString(), fraction_, shown));
}

void OperationProgressHeaderModel::appear()
{
    if (onScreen_) {
        return;
    }
    // Must be set before the restart, which starts no timer while the header is off screen. The
    // early return above keeps a repeated call from resetting the countdown.
    onScreen_ = true;
    restartSlowPhaseTimer();
    Q_EMIT onScreenChanged();
}

void OperationProgressHeaderModel::disappear()
{
    // isTakingLong_ keeps its value while off screen; the restart in appear() clears it.
    slowPhaseTimer_.cancel();
    slowPhaseTimer_ = {};
    if (!onScreen_) {
        return;
    }
    onScreen_ = false;
    Q_EMIT onScreenChanged();
}

void OperationProgressHeaderModel::setOnScreen(bool onScreen)
{
    // Between classBegin() and componentComplete() the request is just recorded, and the last one
    // wins. The timer then starts after QML has set the initial phase.
    if (completing_) {
        wantsOnScreen_ = onScreen;
    } else if (onScreen) {
        appear();
    } else {
        disappear();
    }
}

void OperationProgressHeaderModel::componentComplete()
{
    completing_ = false;
    if (wantsOnScreen_) {
        appear();
    }
}

void OperationProgressHeaderModel::restartSlowPhaseTimer()
{
    slowPhaseTimer_.cancel();
    slowPhaseTimer_ = {};
    // A new phase hides the elaboration at once, before the new timer's first turn.
    setTakingLong(false);
    if (!onScreen_) {
        return;
    }
    // The coroutine gets the QPointer and the sleeper as arguments, so they live in or are
    // referenced from its own frame and do not depend on the lambda's captures.
    slowPhaseTimer_ =
        sk::TaskHandle<void>::start(this, [self = QPointer<OperationProgressHeaderModel>(this), &sleeper = sleeper_](
                                              std::stop_token stop) { return runSlowPhaseTimer(self, sleeper, stop); });
}

QCoro::Task<void> OperationProgressHeaderModel::runSlowPhaseTimer(QPointer<OperationProgressHeaderModel> self,
                                                                  sk::Sleeper& sleeper, std::stop_token stop)
{
    // A timer cancelled (new phase, header gone) before or during its sleep touches nothing.
    if (stop.stop_requested() || !self) {
        co_return;
    }
    self->setTakingLong(false);
    const sk::SleepResult slept = co_await sleeper.sleep(slowPhaseDelay, stop);
    // Everything is checked again after the wait: the phase may have changed or the model been
    // destroyed while the coroutine was suspended.
    if (slept != sk::SleepResult::elapsed || stop.stop_requested() || !self) {
        co_return;
    }
    self->setTakingLong(true);
}

void OperationProgressHeaderModel::setTakingLong(bool value)
{
    if (value == isTakingLong_) {
        return;
    }
    // Both effective values are taken before the write so the change can be compared. With the
    // preview on, isTakingLong() is true before and after, and nothing is signalled.
    const bool showed = showsElaboration();
    const bool was = isTakingLong();
    isTakingLong_ = value;
    announceTakingLong(was, showed);
}

void OperationProgressHeaderModel::setPreviewTakingLong(bool preview)
{
    if (preview == previewTakingLong_) {
        return;
    }
    const bool showed = showsElaboration();
    const bool was = isTakingLong();
    previewTakingLong_ = preview;
    announceTakingLong(was, showed);
}

void OperationProgressHeaderModel::announceTakingLong(bool wasTakingLong, bool showedElaboration)
{
    if (wasTakingLong != isTakingLong()) {
        Q_EMIT isTakingLongChanged();
    }
    if (showedElaboration != showsElaboration()) {
        Q_EMIT showsElaborationChanged();
        Q_EMIT accessibleLabelChanged();
    }
}

} // namespace quenda::ui

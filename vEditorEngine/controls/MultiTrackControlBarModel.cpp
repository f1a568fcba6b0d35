/*
 * Feeds a control bar from the document engine and turns the bar's clicks into engine calls.
 * setEngine() ties the engine's change signals to `changed`, so the result of an action normally
 * comes back through the engine rather than from the action itself. The bar's own settings, such
 * as the seek interval and the reported width, are stored here and emit `changed` directly.
 * Getters and actions test the engine pointer before using it, so the bar also works with no
 * engine attached. The menus are addressed by row index, so the lists that build the rows and the
 * choose methods that read them back must keep the same order.
 */
#include <vEditorEngine/controls/MultiTrackControlBarModel.h>

#include <vEditorEngine/controls/ControlsSupport.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/text/Text.h>

#include <QLocale>

#include <cmath>
#include <limits>

namespace ve {

namespace {

// The musical divisions the grid menu offers, in order.
constexpr std::array<int, 7> barNoteDivisions{1, 2, 4, 8, 16, 32, 64};

QString barNumber(double value)
{
    // The C locale's shortest form: 10, 2.5.
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

QVariantMap barRow(const QString& title, bool checked)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("checked"), checked}};
}

QString barSignatureText(const TimeSignature& s)
{
    return QString::number(s.beats) + QLatin1Char('/') + QString::number(s.noteValue);
}

} // namespace

MultiTrackControlBarModel::MultiTrackControlBarModel(QObject* parent) : QObject(parent) {}

MultiTrackControlBarModel::~MultiTrackControlBarModel() = default;

QObject* MultiTrackControlBarModel::engineObject() const
{
    return engine_.data();
}

void MultiTrackControlBarModel::setEngineObject(QObject* engine)
{
    // The cast gives null for an object of another type, so assigning one detaches the current
    // engine.
    setEngine(qobject_cast<MultiTrackEngine*>(engine));
}

void MultiTrackControlBarModel::setEngine(MultiTrackEngine* engine)
{
    if (engine == engine_) {
        return;
    }
    // The old connections go before the pointer changes, so the previous engine can no longer
    // trigger redraws of a bar that reads the new one.
    disconnectAll(engineConnections_);
    engine_ = engine;
    if (engine) {
        // Every published change of the engine redraws the bar.
        engineConnections_ =
            connectEveryEngineChange(engine, this, metaObject()->method(metaObject()->indexOfSignal("changed()")));
    }
    // engineChanged notifies only the engine property; `changed` covers the values derived from
    // the engine, so a swap needs both.
    emit engineChanged();
    emit changed();
}

double MultiTrackControlBarModel::cleanSeekInterval(double seconds)
{
    // This test has to come before the sign test: NaN < 0 is false, so NaN would otherwise be
    // returned as it is. Infinity also gives 10, while -5 gives 0, which turns both seek buttons
    // off.
    if (!std::isfinite(seconds)) {
        return 10;
    }
    return seconds < 0 ? 0 : seconds;
}

void MultiTrackControlBarModel::setSeekInterval(double seconds)
{
    seekInterval_ = cleanSeekInterval(seconds);
    emit changed();
}

void MultiTrackControlBarModel::setEnableMarkers(bool enabled)
{
    enableMarkers_ = enabled;
    emit changed();
}

void MultiTrackControlBarModel::setShowsZoomSliders(bool shows)
{
    showsZoomSliders_ = shows;
    emit changed();
}

void MultiTrackControlBarModel::setHasAccessory(bool has)
{
    hasAccessory_ = has;
    emit changed();
}

void MultiTrackControlBarModel::reportBarWidth(double width)
{
    // Written as a negation so that NaN is refused too. An unchanged width emits nothing, so
    // repeated layout reports do not make the bar re-read everything.
    if (!(width > 0) || width == barWidth_) {
        return;
    }
    barWidth_ = width;
    emit changed();
}

void MultiTrackControlBarModel::setReduceMotion(bool reduce)
{
    reduceMotion_ = reduce;
    emit changed();
}

bool MultiTrackControlBarModel::isCompactWidth(double width)
{
    // A width of 0 means none has been reported yet and counts as wide. 759 is compact, 760 is
    // not.
    return width > 0 && width < compactWidth;
}

bool MultiTrackControlBarModel::isCompact() const
{
    return isCompactWidth(barWidth_);
}

// The enable rules, seeks and marker actions here all take the time from this method, so none of
// them has to handle NaN or infinity.
double MultiTrackControlBarModel::playheadTime() const
{
    if (!engine_) {
        return 0;
    }
    const double t = engine_->currentTime();
    return std::isfinite(t) ? t : 0;
}

bool MultiTrackControlBarModel::isPlaying() const
{
    return engine_ && engine_->isPlaying();
}

bool MultiTrackControlBarModel::stopEnabled() const
{
    return isPlaying();
}

bool MultiTrackControlBarModel::backEnabled() const
{
    // At time 0, or with an interval of 0, a step back would go nowhere, so the button is off.
    return engine_ && seekInterval_ > 0 && playheadTime() > 0;
}

QString MultiTrackControlBarModel::backTooltip() const
{
    return QStringLiteral("Back ") + barNumber(seekInterval_) + QStringLiteral(" seconds");
}

QString MultiTrackControlBarModel::playPauseSymbol() const
{
    return isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString MultiTrackControlBarModel::playPauseTooltip() const
{
    return isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Play");
}

bool MultiTrackControlBarModel::forwardEnabled() const
{
    // seekBy() stops at the duration, so the button goes off once the playhead is there: with a
    // duration of 30 it is on at 29.5 and off at 30.
    return engine_ && seekInterval_ > 0 && engine_->duration() > playheadTime();
}

QString MultiTrackControlBarModel::forwardTooltip() const
{
    return QStringLiteral("Forward ") + barNumber(seekInterval_) + QStringLiteral(" seconds");
}

bool MultiTrackControlBarModel::loopEnabled() const
{
    return engine_ && engine_->selection().has_value();
}

bool MultiTrackControlBarModel::isLooping() const
{
    return engine_ && engine_->isLooping();
}

QString MultiTrackControlBarModel::loopTooltip() const
{
    return loopEnabled() ? QStringLiteral("Loop") : QStringLiteral("Loop — select a range first");
}

bool MultiTrackControlBarModel::previousMarkerEnabled() const
{
    // Makes the same lookup as previousMarker(), so the button's state and the click follow one
    // rule.
    return engine_ && engine_->previousMarkerTime(playheadTime()).has_value();
}

bool MultiTrackControlBarModel::nextMarkerEnabled() const
{
    return engine_ && engine_->nextMarkerTime(playheadTime()).has_value();
}

bool MultiTrackControlBarModel::deleteMarkerEnabled() const
{
    return engine_ && !engine_->markers().empty();
}

bool MultiTrackControlBarModel::showsDeleteClip() const
{
    // Needs both a host that has an accessory and a selected clip, the one deleteClip() would
    // remove.
    return hasAccessory_ && engine_ && engine_->selectedClipID().has_value();
}

bool MultiTrackControlBarModel::isMusical() const
{
    return engine_ && engine_->gridMode() == MultiTrackEngine::GridMode::musical;
}

QString MultiTrackControlBarModel::badgeText() const
{
    return isMusical() ? QStringLiteral("BPM") : QStringLiteral("SEC");
}

QString MultiTrackControlBarModel::badgeAccessibilityValue() const
{
    return isMusical() ? QStringLiteral("Bars and beats") : QStringLiteral("Seconds");
}

bool MultiTrackControlBarModel::snapEnabled() const
{
    return engine_ && engine_->effectiveSnapInterval() != 0;
}

bool MultiTrackControlBarModel::isSnapOn() const
{
    // Needs the engine's switch and a positive interval together, so a switch left on without an
    // interval to snap to does not show as on.
    return engine_ && engine_->isSnapEnabled() && engine_->effectiveSnapInterval() > 0;
}

QString MultiTrackControlBarModel::gridValue() const
{
    if (!engine_) {
        return QStringLiteral("Off");
    }
    // The musical grid has its own division, so the seconds interval below is read only in seconds
    // mode.
    if (isMusical()) {
        return QString::fromStdString(engine_->gridDivision().label());
    }
    const double interval = engine_->snapInterval();
    return interval > 0 ? QString::fromStdString(SecondsGrids::titleForSeconds(interval)) : QStringLiteral("Off");
}

QVariantList MultiTrackControlBarModel::gridRows() const
{
    QVariantList rows;
    if (!engine_) {
        return rows;
    }
    if (isMusical()) {
        for (const int n : barNoteDivisions) {
            const GridDivision division = GridDivision::note(n);
            // A row's place in this list is the index chooseGridRow() looks up in
            // barNoteDivisions. A division that is not in the list leaves every row unchecked.
            rows.append(barRow(QString::fromStdString(division.label()), engine_->gridDivision() == division));
        }
        return rows;
    }
    for (const SecondsGrid grid : SecondsGrids::allCases) {
        // An exact comparison of doubles: chooseGridRow() assigns this same SecondsGrids value,
        // while an interval that matches no case leaves all the rows unchecked.
        rows.append(barRow(QString::fromStdString(SecondsGrids::title(grid)),
                           engine_->snapInterval() == SecondsGrids::seconds(grid)));
    }
    return rows;
}

QString MultiTrackControlBarModel::tempoText() const
{
    if (!engine_) {
        return {};
    }
    // The engine's tempo may have a fraction, which is only rounded for display: 119.4 shows as
    // 119 and 120.5 as 121.
    return QString::number(static_cast<qlonglong>(std::llround(engine_->tempo().bpm)));
}

QString MultiTrackControlBarModel::tempoAccessibilityValue() const
{
    return tempoText() + QStringLiteral(" BPM");
}

QString MultiTrackControlBarModel::signatureLabel() const
{
    return engine_ ? barSignatureText(engine_->tempo().signature) : QString();
}

QVariantList MultiTrackControlBarModel::signatureRows() const
{
    // The presets are listed even without an engine, all unchecked; chooseSignature() then ignores
    // the click.
    QVariantList rows;
    for (const TimeSignature& s : TimeSignature::presets) {
        rows.append(barRow(barSignatureText(s), engine_ && engine_->tempo().signature == s));
    }
    return rows;
}

bool MultiTrackControlBarModel::isDetectingTempo() const
{
    return engine_ && engine_->isDetectingTempo();
}

bool MultiTrackControlBarModel::detectEnabled() const
{
    return engine_ && !engine_->tracks().empty();
}

QString MultiTrackControlBarModel::detectTooltip(const TempoEstimate* estimate)
{
    if (estimate == nullptr) {
        return QStringLiteral("Detect Tempo from the loaded audio");
    }
    // Tested from the highest threshold down, so a confidence exactly on a threshold gets the
    // better word.
    const char* word = estimate->confidence >= TempoEstimate::highThreshold     ? "high"
                       : estimate->confidence >= TempoEstimate::mediumThreshold ? "medium"
                                                                                : "low";
    return QStringLiteral("Detect Tempo — found ") + QString::number(static_cast<qlonglong>(std::llround(estimate->bpm)))
           + QStringLiteral(" BPM (") + QLatin1String(word) + QStringLiteral(" confidence)");
}

QString MultiTrackControlBarModel::detectTooltip() const
{
    if (!engine_ || !engine_->tempoEstimate()) {
        return detectTooltip(nullptr);
    }
    // The pointer is used only while this call builds the text; nothing keeps it afterwards.
    return detectTooltip(&*engine_->tempoEstimate());
}

void MultiTrackControlBarModel::stop()
{
    if (engine_) {
        engine_->stop();
    }
}

void MultiTrackControlBarModel::seekBy(double delta)
{
    if (!engine_ || !std::isfinite(seekInterval_)) {
        return;
    }
    // The target is held between 0 and the duration. With a duration of 30, going forward 10 from
    // 25 gives 35 and seeks to 30; going back 10 from 4 gives -6 and seeks to 0.
    double target = playheadTime() + delta;
    if (target < 0) {
        target = 0;
    }
    engine_->seek(std::min(target, engine_->duration()));
}

void MultiTrackControlBarModel::seekBack()
{
    seekBy(-seekInterval_);
}

void MultiTrackControlBarModel::seekForward()
{
    seekBy(seekInterval_);
}

void MultiTrackControlBarModel::playPause()
{
    if (!engine_) {
        return;
    }
    if (engine_->isPlaying()) {
        engine_->pause();
    } else {
        engine_->play();
    }
}

void MultiTrackControlBarModel::toggleLoop()
{
    if (!engine_) {
        return;
    }
    // The toggle comes first, so the test below sees the new state: turning the loop off, or
    // having no selection, leaves the playhead alone.
    engine_->toggleLoop();
    const std::optional<TimeRange> range = engine_->selection();
    if (!engine_->isLooping() || !range) {
        return;
    }
    const double t = playheadTime();
    // The range includes its start but not its end. For a range from 5 to 10, a playhead at 5
    // stays, while one at 10 or at 3 jumps to 5.
    if (t < range->start || !(t < range->end)) {
        engine_->seek(range->start);
    }
}

void MultiTrackControlBarModel::addMarker()
{
    if (engine_) {
        engine_->addMarker(playheadTime());
    }
}

void MultiTrackControlBarModel::previousMarker()
{
    if (!engine_) {
        return;
    }
    // With no marker on that side the result is empty and the playhead stays where it is.
    if (const std::optional<double> t = engine_->previousMarkerTime(playheadTime())) {
        engine_->seek(*t);
    }
}

void MultiTrackControlBarModel::nextMarker()
{
    if (!engine_) {
        return;
    }
    if (const std::optional<double> t = engine_->nextMarkerTime(playheadTime())) {
        engine_->seek(*t);
    }
}

void MultiTrackControlBarModel::deleteNearestMarker()
{
    if (engine_) {
        engine_->deleteNearestMarker(playheadTime());
    }
}

void MultiTrackControlBarModel::deleteClip()
{
    if (!engine_) {
        return;
    }
    // The id is copied out before the removal, so it stays the same even if removing the clip
    // changes the selection.
    if (const std::optional<QUuid> clip = engine_->selectedClipID()) {
        engine_->removeClip(*clip);
    }
}

void MultiTrackControlBarModel::setMusical(bool musical)
{
    if (engine_) {
        engine_->setGridMode(musical ? MultiTrackEngine::GridMode::musical : MultiTrackEngine::GridMode::seconds);
    }
}

void MultiTrackControlBarModel::toggleSnap()
{
    if (engine_) {
        engine_->toggleSnap();
    }
}

void MultiTrackControlBarModel::chooseGridRow(int row)
{
    if (!engine_ || row < 0) {
        return;
    }
    if (isMusical()) {
        // The mode decides which list the row refers to; in musical mode row 2 is
        // barNoteDivisions[2], a division of 4. A row past the end changes nothing and must not go
        // on to the seconds list.
        if (row < static_cast<int>(barNoteDivisions.size())) {
            engine_->setGridDivision(GridDivision::note(barNoteDivisions[static_cast<std::size_t>(row)]));
        }
        return;
    }
    if (row < static_cast<int>(SecondsGrids::allCases.size())) {
        engine_->assignSnapInterval(SecondsGrids::seconds(SecondsGrids::allCases[static_cast<std::size_t>(row)]));
    }
}

bool MultiTrackControlBarModel::commitTempo(const QString& text)
{
    // The field's formatter reads whole numbers only: "90.5" is no tempo, not 91.
    const std::optional<std::int64_t> bpm = sk::text::parseInt(text.trimmed().toStdString());
    // The empty result is ruled out before the range tests read the number. Spaces around the text
    // are already trimmed, so " 120 " is accepted, while "0" and "1000" are refused.
    if (!engine_ || !bpm || *bpm < 1 || *bpm > 999) {
        emit changed(); // the field shows the tempo again
        return false;
    }
    engine_->setUserTempo(static_cast<double>(*bpm));
    return true;
}

void MultiTrackControlBarModel::chooseSignature(int row)
{
    if (!engine_ || row < 0 || row >= static_cast<int>(TimeSignature::presets.size())) {
        return;
    }
    // Indexes the same presets, in the same order, as signatureRows() lists.
    const TimeSignature& s = TimeSignature::presets[static_cast<std::size_t>(row)];
    engine_->setTimeSignature(s.beats, s.noteValue);
}

void MultiTrackControlBarModel::detectTempo()
{
    if (!engine_) {
        return;
    }
    // The bar neither keeps nor cancels the detection; the engine publishes its progress.
    sk::TaskHandle<void>::start(engine_, [engine = engine_](std::stop_token) -> QCoro::Task<void> {
        // The task captures the engine and not the bar, so it does not depend on the bar's
        // lifetime. The captured pointer is weak and reads null if the engine is destroyed before
        // this body runs.
        if (!engine) {
            co_return;
        }
        auto detecting = engine->detectTempo(true);
        co_await detecting;
    });
}

} // namespace ve

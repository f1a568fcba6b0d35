/*
 * Shows the length of a time range that comes either from the host, through SelectionLength, or
 * from the engine's selection. SelectionReadoutModel listens to both sources and forwards their
 * signals as `changed`, after which its getters work out the range anew. A host range takes
 * precedence for as long as one is set.
 */
#include <vEditorEngine/controls/SelectionLength.h>

#include <vEditorEngine/document/MultiTrackEngine.h>
#include <vEditorEngine/document/Timecode.h>

#include <algorithm>

namespace ve {

void SelectionLength::setRange(std::optional<TimeRange> range)
{
    // An empty value clears the host range, which lets the engine's selection show again.
    range_ = range;
    emit rangeChanged();
}

void SelectionLength::setRange(double start, double end)
{
    TimeRange range;
    range.start = start;
    range.end = end;
    setRange(range);
}

QObject* SelectionReadoutModel::engineObject() const
{
    return engine_.data();
}

void SelectionReadoutModel::setEngineObject(QObject* object)
{
    auto* engine = qobject_cast<MultiTrackEngine*>(object);
    if (engine == engine_) {
        return;
    }
    // The previous engine is disconnected before the pointer moves on, so its selection changes no
    // longer refresh this readout.
    for (const QMetaObject::Connection& c : connections_) {
        disconnect(c);
    }
    connections_.clear();
    engine_ = engine;
    if (engine) {
        connections_.push_back(connect(engine, &MultiTrackEngine::selectionChanged, this, &SelectionReadoutModel::changed));
    }
    emit changed();
}

void SelectionReadoutModel::setSelectionLength(SelectionLength* selection)
{
    if (selection == selectionLength_) {
        return;
    }
    disconnect(selectionConnection_);
    selectionLength_ = selection;
    if (selection) {
        selectionConnection_ =
            connect(selection, &SelectionLength::rangeChanged, this, &SelectionReadoutModel::changed);
    }
    emit changed();
}

void SelectionReadoutModel::setFormat(int format)
{
    format_ = format;
    emit changed();
}

void SelectionReadoutModel::setShowsSelection(bool shows)
{
    showsSelection_ = shows;
    emit changed();
}

std::optional<TimeRange> SelectionReadoutModel::effectiveRange() const
{
    // Only the presence of a host range counts, not its length: a host range from 4 to 4 still
    // hides an engine selection from 2 to 9.
    if (selectionLength_ && selectionLength_->range()) {
        return selectionLength_->range();
    }
    return engine_ ? engine_->selection() : std::nullopt;
}

bool SelectionReadoutModel::showsSelectionCapsule() const
{
    if (!showsSelection_) {
        return false;
    }
    // A host range shows whatever its length; the engine's only when it has one.
    if (selectionLength_ && selectionLength_->range()) {
        return true;
    }
    const std::optional<TimeRange> range = engine_ ? engine_->selection() : std::nullopt;
    return range && range->end > range->start;
}

QString SelectionReadoutModel::lengthText() const
{
    const std::optional<TimeRange> range = effectiveRange();
    // A missing range reads as 0, and so does a reversed one: 8 to 5 gives 0 instead of -3.
    const double length = range ? std::max(range->end - range->start, 0.0) : 0;
    const TimecodeFormat format = format_ == 1 ? TimecodeFormat::milliseconds : TimecodeFormat::centiseconds;
    return QString::fromStdString(Timecode::string(format, length));
}

} // namespace ve

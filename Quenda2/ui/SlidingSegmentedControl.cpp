/*
 * Models a segmented control as a flat list, one row per segment, plus the state of the sliding
 * indicator. Selection and hover are remembered as item values and not as row numbers, so they are
 * matched against whatever segments are current. Clicks and outside assignments meet in
 * assignSelection(), which signals the change and refreshes the rows; they differ in whether the
 * indicator animates.
 */
#include <Quenda2/ui/SlidingSegmentedControl.h>

#include <Quenda2/ui/Theme.h>

#include <QVariantMap>

namespace quenda::ui {

namespace {

// A member given as anything but null or undefined.
std::optional<QVariant> segmentMember(const QVariantMap& map, const QString& key)
{
    const auto found = map.find(key);
    if (found == map.end() || !found->isValid() || found->isNull()) {
        return std::nullopt;
    }
    return *found;
}

// A value that doesn't convert to a valid colour counts as not given, so the theme's fallback
// colour is used.
std::optional<QColor> segmentColor(const QVariantMap& map, const QString& key)
{
    const auto value = segmentMember(map, key);
    if (!value) {
        return std::nullopt;
    }
    const QColor color = value->value<QColor>();
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

} // namespace

// A value that isn't a map reads as an empty one, giving a segment with no item and an empty
// title. Without isEnabled the descriptor's default stands.
SegmentDescriptor SegmentDescriptor::fromVariant(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    SegmentDescriptor segment;
    segment.item = segmentMember(map, QStringLiteral("item")).value_or(QVariant());
    segment.title = map.value(QStringLiteral("title")).toString();
    if (const auto label = segmentMember(map, QStringLiteral("accessibilityLabel"))) {
        segment.accessibilityLabel = label->toString();
    }
    if (const auto help = segmentMember(map, QStringLiteral("help"))) {
        segment.help = help->toString();
    }
    segment.tint = segmentColor(map, QStringLiteral("tint"));
    segment.selectedInk = segmentColor(map, QStringLiteral("selectedInk"));
    if (const auto enabled = segmentMember(map, QStringLiteral("isEnabled"))) {
        segment.isEnabled = enabled->toBool();
    }
    return segment;
}

SlidingSegmentedControlModel::SlidingSegmentedControlModel(QObject* parent) : QAbstractListModel(parent) {}

void SlidingSegmentedControlModel::setSegments(std::vector<SegmentDescriptor> segments)
{
    // A reset makes views rebuild their rows, so an equal list is dropped here.
    if (segments == segments_) {
        return;
    }
    beginResetModel();
    segments_ = std::move(segments);
    endResetModel();
    emit segmentsChanged();
    // The selection is left as it was, but its item may now sit at another index or be absent.
    emit indicatorChanged();
}

void SlidingSegmentedControlModel::setSegmentList(const QVariantList& list)
{
    // Stored before setSegments() signals, so that a handler reading the list back gets the new
    // one.
    segmentList_ = list;
    std::vector<SegmentDescriptor> segments;
    segments.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant& entry : list) {
        segments.push_back(SegmentDescriptor::fromVariant(entry));
    }
    setSegments(std::move(segments));
}

void SlidingSegmentedControlModel::setSelection(const QVariant& selection)
{
    // A selection set from outside moves the indicator without animation; only click() asks for
    // one.
    assignSelection(selection, false);
}

void SlidingSegmentedControlModel::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion == reduceMotion_) {
        return;
    }
    reduceMotion_ = reduceMotion;
    emit reduceMotionChanged();
}

// The first match wins if two segments share an item. A disabled segment can still be the active
// one.
int SlidingSegmentedControlModel::activeIndex() const
{
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (segments_[i].item == selection_) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Falls back to the first segment so that the indicator has a place to rest. With items a, b, c,
// selection b gives 1 and an unknown x gives 0, though activeIndex() is -1 for x and no row is
// chosen; without segments the result is -1.
int SlidingSegmentedControlModel::indicatorIndex() const
{
    const int active = activeIndex();
    if (active >= 0) {
        return active;
    }
    return segments_.empty() ? -1 : 0;
}

QColor SlidingSegmentedControlModel::indicatorColor() const
{
    const int active = activeIndex();
    if (active >= 0) {
        if (const auto& tint = segments_[static_cast<std::size_t>(active)].tint) {
            return *tint;
        }
    }
    return Theme::ember();
}

QColor SlidingSegmentedControlModel::trackFill()
{
    return Theme::quaternaryFill();
}

QColor SlidingSegmentedControlModel::hoverFill()
{
    return Theme::withOpacity(Theme::white(), 0.06);
}

bool SlidingSegmentedControlModel::click(int index)
{
    if (index < 0 || index >= count()) {
        return false;
    }
    const SegmentDescriptor& segment = segments_[static_cast<std::size_t>(index)];
    // Clicking the chosen segment does nothing and doesn't emit activated.
    if (!segment.isEnabled || isChosen(index)) {
        return false;
    }
    // Copied because the signals from assignSelection() may lead a handler to replace the
    // segments, which would leave the reference dangling before activated is emitted.
    const QVariant item = segment.item;
    assignSelection(item, !reduceMotion_);
    emit activated(item);
    return true;
}

void SlidingSegmentedControlModel::pointerEntered(int index)
{
    if (index < 0 || index >= count()) {
        return;
    }
    hovered_ = segments_[static_cast<std::size_t>(index)].item;
    emit hoveredChanged();
    refreshRows();
}

void SlidingSegmentedControlModel::pointerExited(int index)
{
    if (index < 0 || index >= count() || !hovered_.isValid()) {
        return;
    }
    // Entering a neighbour may be reported before leaving the old segment. After entering 2, a
    // late exit from 1 doesn't match the hovered item and leaves the hover on 2.
    if (hovered_ == segments_[static_cast<std::size_t>(index)].item) {
        hovered_ = QVariant();
        emit hoveredChanged();
        refreshRows();
    }
}

int SlidingSegmentedControlModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant SlidingSegmentedControlModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    const int row = index.row();
    const SegmentDescriptor& segment = segments_[static_cast<std::size_t>(row)];
    switch (role) {
    case ItemRole:
        return segment.item;
    case Qt::DisplayRole:
    case TitleRole:
        return segment.title;
    case AccessibilityLabelRole:
        return segment.accessibilityLabel.value_or(segment.title);
    case HelpRole:
        return segment.help.value_or(segment.title);
    case IsEnabledRole:
        return segment.isEnabled;
    case IsChosenRole:
        return isChosen(row);
    case ShowsHoverRole:
        // The chosen segment never shows hover, even with the pointer over it.
        return hovered_.isValid() && hovered_ == segment.item && !isChosen(row);
    case TitleColorRole:
        return isChosen(row) ? segment.selectedInk.value_or(Theme::white()) : Theme::textSecondary();
    default:
        return {};
    }
}

QHash<int, QByteArray> SlidingSegmentedControlModel::roleNames() const
{
    return {
        {ItemRole, "item"},
        {TitleRole, "title"},
        {AccessibilityLabelRole, "accessibilityLabel"},
        {HelpRole, "help"},
        {IsEnabledRole, "isEnabled"},
        {IsChosenRole, "isChosen"},
        {ShowsHoverRole, "showsHover"},
        {TitleColorRole, "titleColor"},
    };
}

bool SlidingSegmentedControlModel::isChosen(int index) const
{
    // Comparing with activeIndex() keeps at most one row chosen when items repeat. The check for
    // zero stops -1 from matching the -1 of no selection.
    return index >= 0 && index == activeIndex();
}

void SlidingSegmentedControlModel::assignSelection(const QVariant& selection, bool animated)
{
    if (selection == selection_) {
        return;
    }
    selection_ = selection;
    // The animation flag is settled before the selection and indicator signals, so that a view
    // reacting to the move already reads the right mode.
    if (animated != indicatorAnimated_) {
        indicatorAnimated_ = animated;
        emit indicatorAnimatedChanged();
    }
    emit selectionChanged();
    emit indicatorChanged();
    refreshRows();
}

void SlidingSegmentedControlModel::refreshRows()
{
    // An empty model has no first or last row to name. Otherwise all rows are reported, since the
    // old and new segments may be anywhere, but only with the roles that depend on selection or
    // hover.
    if (!segments_.empty()) {
        emit dataChanged(index(0), index(count() - 1), {IsChosenRole, ShowsHoverRole, TitleColorRole});
    }
}

} // namespace quenda::ui

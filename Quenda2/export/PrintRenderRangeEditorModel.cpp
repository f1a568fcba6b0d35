/*
 * Works out what the range editor shows from the attached sheet and its view model anew on each
 * read, keeping no copy of the markers or endpoints. Attaching a sheet funnels the signals of both
 * into the one changed signal, which makes the bound properties read again. The two menus, their
 * selected rows and the picks all go through markerEndpointChoices, so a row number means the same
 * entry in each of them while the marker list stays as it is. Picks are written to the sheet and
 * come back as its signals.
 */
#include <Quenda2/export/PrintRenderRangeEditorModel.h>

#include <Quenda2/model/SessionTimelineBounds.h>

#include <algorithm>

namespace quenda::exportscreens {

namespace {

using RenderRangeKind = PrintEditorSheet::RangeKind;

// Shared by the three cases below in which both ends are the same point.
const char* const renderRangeSamePoint = "The range starts and ends at the same point, so it would render nothing.";

} // namespace

PrintRenderRangeEditorModel::PrintRenderRangeEditorModel(QObject* parent) : QObject(parent) {}

void PrintRenderRangeEditorModel::setSheet(PrintEditorSheetState* sheet)
{
    // Attaching the same sheet again must not connect a second time, or each change would be
    // announced twice.
    if (sheet_ == sheet) {
        return;
    }
    // The stored handles also cover the view model's signals and need no access to the old sheet,
    // which may already be destroyed.
    for (const QMetaObject::Connection& connection : connections_) {
        QObject::disconnect(connection);
    }
    connections_.clear();
    sheet_ = sheet;
    if (sheet) {
        // With this object as the context, the connections end when it is destroyed, so the
        // captured pointer is not used after that.
        const auto again = [this] { emit changed(); };
        connections_.push_back(connect(sheet, &PrintEditorSheetState::rangeKindChanged, this, again));
        connections_.push_back(connect(sheet, &PrintEditorSheetState::endpointsChanged, this, again));
        connections_.push_back(connect(sheet, &PrintEditorSheetState::draftChanged, this, again));
        ProToolsExportSessionViewModel* model = sheet->viewModel();
        connections_.push_back(connect(model, &ProToolsExportSessionViewModel::markersChanged, this, again));
        connections_.push_back(connect(model, &ProToolsExportSessionViewModel::markerStartTimesChanged, this, again));
        connections_.push_back(connect(model, &ProToolsExportSessionViewModel::isLoadingMarkersChanged, this, again));
    }
    emit sheetChanged();
    emit changed();
}

QString PrintRenderRangeEditorModel::editor() const
{
    // Without a sheet the time editor is shown.
    switch (sheet_ ? sheet_->rangeKind() : RenderRangeKind::time) {
    case RenderRangeKind::time:
        return QStringLiteral("time");
    case RenderRangeKind::beats:
        return QStringLiteral("beats");
    case RenderRangeKind::markers:
        return QStringLiteral("markers");
    case RenderRangeKind::selection:
        return QStringLiteral("selection");
    }
    // Reached only for a value outside the named kinds.
    return QStringLiteral("time");
}

bool PrintRenderRangeEditorModel::isLoadingMarkers() const
{
    return model() && model()->isLoadingMarkers();
}

std::vector<std::optional<MarkerEndpoint>> PrintRenderRangeEditorModel::markerEndpointChoices(bool forStart) const
{
    // Row 0 is the empty endpoint, so a null choice from the menu clears that end and the real
    // endpoints start at row 1.
    std::vector<std::optional<MarkerEndpoint>> choices{std::nullopt};
    // Without a sheet the marker list is taken as empty, and the choices are still built from it.
    const std::vector<MarkerOption> markers = model() ? model()->markers() : std::vector<MarkerOption>{};
    for (const MarkerEndpoint& endpoint :
         forStart ? MarkerEndpoint::startChoices(markers) : MarkerEndpoint::endChoices(markers)) {
        choices.emplace_back(endpoint);
    }
    return choices;
}

QString PrintRenderRangeEditorModel::choiceTitle(const std::optional<MarkerEndpoint>& endpoint)
{
    return endpoint ? QString::fromStdString(endpoint->label()) : QStringLiteral("None");
}

QVariantList PrintRenderRangeEditorModel::rowItems(bool forStart) const
{
    QVariantList rows;
    // The items are plain row numbers counted from the same list as the titles; four choices give
    // 0, 1, 2, 3.
    const std::size_t count = markerEndpointChoices(forStart).size();
    for (std::size_t i = 0; i < count; ++i) {
        rows.push_back(static_cast<int>(i));
    }
    return rows;
}

QStringList PrintRenderRangeEditorModel::titles(bool forStart) const
{
    QStringList result;
    for (const std::optional<MarkerEndpoint>& choice : markerEndpointChoices(forStart)) {
        result.push_back(choiceTitle(choice));
    }
    return result;
}

int PrintRenderRangeEditorModel::indexOf(bool forStart, const std::optional<MarkerEndpoint>& endpoint) const
{
    const std::vector<std::optional<MarkerEndpoint>> choices = markerEndpointChoices(forStart);
    const auto found = std::find(choices.begin(), choices.end(), endpoint);
    // An unset endpoint matches row 0. An endpoint that is no longer among the choices, such as a
    // marker gone from the session, gives -1, so no row is selected, which differs from "None"
    // being selected.
    return found == choices.end() ? -1 : static_cast<int>(found - choices.begin());
}

int PrintRenderRangeEditorModel::fromIndex() const
{
    return sheet_ ? indexOf(true, sheet_->startEndpoint()) : 0;
}

int PrintRenderRangeEditorModel::toIndex() const
{
    return sheet_ ? indexOf(false, sheet_->endEndpoint()) : 0;
}

void PrintRenderRangeEditorModel::choose(bool forStart, int row)
{
    if (!sheet_) {
        return;
    }
    // The list is rebuilt at the moment of the pick, so the row is checked against the current
    // markers and not against those the menu was drawn with.
    const std::vector<std::optional<MarkerEndpoint>> choices = markerEndpointChoices(forStart);
    // Negative rows are turned away here, before the cast to an unsigned index below could turn -1
    // into a huge number.
    if (row < 0 || row >= static_cast<int>(choices.size())) {
        return;
    }
    // Nothing is emitted here; the menus refresh when the sheet reports the change through the
    // signals connected in setSheet.
    if (forStart) {
        sheet_->chooseStartEndpoint(choices[static_cast<std::size_t>(row)]);
    } else {
        sheet_->chooseEndEndpoint(choices[static_cast<std::size_t>(row)]);
    }
}

void PrintRenderRangeEditorModel::chooseFrom(int row)
{
    choose(true, row);
}

void PrintRenderRangeEditorModel::chooseTo(int row)
{
    choose(false, row);
}

QString PrintRenderRangeEditorModel::noMarkersNote() const
{
    if (!model() || !model()->markers().empty()) {
        return {};
    }
    return QStringLiteral("This session has no memory locations, so only the session\u2019s own start and end can "
                          "bound the range.");
}

QString PrintRenderRangeEditorModel::keptRangeNote() const
{
    // The sheet test comes first because model() is null without a sheet. The note is for a
    // session without markers in which at least one menu has no endpoint, while the draft can
    // still hold a marker range.
    if (!sheet_ || !model()->markers().empty() || (sheet_->startEndpoint() && sheet_->endEndpoint())) {
        return {};
    }
    // Only a marker range has endpoint labels to show; for any other kind of range in the draft
    // there is no note.
    const auto* kept = std::get_if<MarkerRange>(&sheet_->draft().range);
    if (!kept) {
        return {};
    }
    return QStringLiteral("Keeping this print\u2019s range: ") + QString::fromStdString(kept->start.label())
           + QStringLiteral(" \u2192 ") + QString::fromStdString(kept->end.label()) + QLatin1Char('.');
}

// Compares by kind first, then by marker identity, and by time last. Whenever the times are
// missing or can't be compared it returns nothing, so no warning means no known problem, not a
// proven order.
std::optional<std::string> PrintRenderRangeEditorModel::markerRangeProblem() const
{
    if (!sheet_ || !sheet_->startEndpoint() || !sheet_->endEndpoint()) {
        return std::nullopt;
    }
    const MarkerEndpoint& start = *sheet_->startEndpoint();
    const MarkerEndpoint& end = *sheet_->endEndpoint();
    using Kind = MarkerEndpoint::Kind;
    // From the session start, only the session start itself is the same point; no times are
    // needed.
    if (start.kind() == Kind::sessionStart) {
        return end.kind() == Kind::sessionStart ? std::optional<std::string>(renderRangeSamePoint) : std::nullopt;
    }
    if (start.kind() == Kind::sessionEnd) {
        return end.kind() == Kind::sessionEnd ? std::optional<std::string>(renderRangeSamePoint) : std::nullopt;
    }
    // Number and name must both match, so two markers that share only one of them go on to the
    // comparison by time.
    if (end.kind() == Kind::marker && end.number() == start.number() && end.name() == start.name()) {
        return renderRangeSamePoint;
    }
    const std::map<std::int64_t, std::string>& times = model()->markerStartTimes();
    // Start times are looked up by marker number alone. A marker without an entry ends the check
    // without a warning.
    const auto startTime = times.find(start.number());
    if (startTime == times.end() || end.kind() != Kind::marker) {
        return std::nullopt;
    }
    const auto endTime = times.find(end.number());
    if (endTime == times.end()) {
        return std::nullopt;
    }
    const auto startValue = TimeStringOrder::parse(startTime->second);
    const auto endValue = TimeStringOrder::parse(endTime->second);
    // The second parts are only ordered when the first parts agree; otherwise the two times are
    // treated as not comparable.
    if (!startValue || !endValue || startValue->first != endValue->first) {
        return std::nullopt;
    }
    // With a start "Chorus" parsed to 90 and an end "Verse" parsed to 40, the text says that
    // “Verse” comes before “Chorus”. The quotes sit in a narrow string that problemText decodes as
    // UTF-8.
    if (startValue->second > endValue->second) {
        return "\u201C" + end.label() + "\u201D comes before \u201C" + start.label() + "\u201D in this session.";
    }
    return std::nullopt;
}

QString PrintRenderRangeEditorModel::problemText() const
{
    const std::optional<std::string> problem = markerRangeProblem();
    return problem ? QString::fromStdString(*problem) : QString();
}

} // namespace quenda::exportscreens

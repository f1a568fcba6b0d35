/*
 * Keeps the print editor sheet's shared state and turns its controls' input into changes of the
 * draft held by the view model's store. A change copies the draft, alters the copy and writes it
 * back through writeDraft; the store's draftChanged is passed on, and the range fields follow it.
 * Typed range text waits in a buffer until an idle timer or an explicit flush commits it, while
 * the name waits for flushNameBuffer. Choosing a range kind throws pending range text away before
 * and after its own write, so old text cannot land on the new range. The free functions at the top
 * convert between enums, QML values and draft content.
 */
#include <Quenda2/export/PrintEditorSheetState.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/ui/Theme.h>

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/text/Text.h>

#include <QTimer>
#include <QVariantMap>

#include <utility>

namespace quenda::exportscreens {

namespace PrintEditorSheet {

// These strings are also the segments' item values and the keys that rangeKindFromRaw looks up, so
// one change here alters both directions. The last return covers a value outside the enum.
std::string_view rawValue(RangeKind kind)
{
    switch (kind) {
    case RangeKind::time:
        return "Time";
    case RangeKind::beats:
        return "Bars|Beats";
    case RangeKind::markers:
        return "Markers";
    case RangeKind::selection:
        return "Selection";
    }
    return "Time";
}

// The match is exact, case included. A kind left out of allRangeKinds could be written as text but
// not read back.
std::optional<RangeKind> rangeKindFromRaw(std::string_view raw)
{
    for (RangeKind kind : allRangeKinds) {
        if (rawValue(kind) == raw) {
            return kind;
        }
    }
    return std::nullopt;
}

// The keys must equal the item values in modeSegments, or chooseModeKey ignores the choice.
std::string_view modeChoiceKey(ModeChoice choice)
{
    switch (choice) {
    case ModeChoice::solo:
        return "solo";
    case ModeChoice::mute:
        return "mute";
    case ModeChoice::fullMix:
        return "fullMix";
    }
    return "solo";
}

// A new mode choice has to be added to this list too, or its key yields nothing.
std::optional<ModeChoice> modeChoiceFromKey(std::string_view key)
{
    for (ModeChoice choice : {ModeChoice::solo, ModeChoice::mute, ModeChoice::fullMix}) {
        if (modeChoiceKey(choice) == key) {
            return choice;
        }
    }
    return std::nullopt;
}

MultipleAudioFormat defaultOverrideFormat()
{
    // The same new format the model adds to a draft or to the run's settings.
    return newExportAudioFormat();
}

QColor pickerRowFill(bool isChosen, bool isHovered)
{
    if (isChosen) {
        return ui::Theme::withOpacity(ui::Theme::ember(), isHovered ? 0.16 : 0.10);
    }
    if (isHovered) {
        return ui::Theme::quaternaryFill();
    }
    return QColor(Qt::transparent);
}

// A time range counts as beats when either end holds a bar: "12|1" with an empty stop gives beats,
// "00:00:10:00" gives time, and two empty ends give time. The selection kind is never returned,
// because choosing it stores an ordinary time range. A whole session range also shows as time.
RangeKind initialRangeKind(const PrintRangeChoice& range)
{
    if (const auto* time = std::get_if<PrintTimeRange>(&range)) {
        const auto holdsBar = [](const std::string& text) {
            return sk::text::trimmingWhitespaceAndNewlines(text).find('|') != std::string::npos;
        };
        return holdsBar(time->start) || holdsBar(time->stop) ? RangeKind::beats : RangeKind::time;
    }
    if (std::holds_alternative<MarkerRange>(range)) {
        return RangeKind::markers;
    }
    return RangeKind::time;
}

// Mute renders one summed file, so an individual layout falls back to the one-file layout of the
// same channel format: individualMono becomes mono. Going back to solo does not restore the
// individual layout.
PrintDraft withMode(PrintDraft draft, Mode mode)
{
    draft.mode = mode;
    if (mode == Mode::mute) {
        if (draft.layout == PrintLayout::individualInterleaved) {
            draft.layout = PrintLayout::interleaved;
        } else if (draft.layout == PrintLayout::individualMono) {
            draft.layout = PrintLayout::mono;
        }
    }
    return draft;
}

// The whole mix flag wins over the mode, so a draft that is both mute and whole mix reads as full
// mix.
ModeChoice modeChoiceOf(const PrintDraft& draft)
{
    if (draft.isWholeMix) {
        return ModeChoice::fullMix;
    }
    return draft.mode == Mode::mute ? ModeChoice::mute : ModeChoice::solo;
}

// No endpoint becomes an invalid variant, which endpointFromVariant reads back as none.
QVariant endpointToVariant(const std::optional<MarkerEndpoint>& endpoint)
{
    if (!endpoint) {
        return QVariant();
    }
    QVariantMap map;
    map.insert(QStringLiteral("kind"), QString::fromUtf8(sk::coding::rawValue(endpoint->kind()).data()));
    map.insert(QStringLiteral("number"), static_cast<qint64>(endpoint->number()));
    map.insert(QStringLiteral("name"), QString::fromStdString(endpoint->name()));
    map.insert(QStringLiteral("label"), QString::fromStdString(endpoint->label()));
    return map;
}

// Only the kind, and for a marker its number and name, are read; the label is ignored. An unknown
// or absent kind gives none, which the callers take as a cleared endpoint. A number that is
// missing or cannot be read becomes 0.
std::optional<MarkerEndpoint> endpointFromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    const QVariantMap map = value.toMap();
    const QString kind = map.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("sessionStart")) {
        return MarkerEndpoint::sessionStart();
    }
    if (kind == QLatin1String("sessionEnd")) {
        return MarkerEndpoint::sessionEnd();
    }
    if (kind == QLatin1String("marker")) {
        return MarkerEndpoint::marker(map.value(QStringLiteral("number")).toLongLong(),
                                      map.value(QStringLiteral("name")).toString().toStdString());
    }
    return std::nullopt;
}

// Matches a stored endpoint to the session's present markers, by number first and by name second.
// The result carries the marker's present number and name. Stored marker 5 "Chorus" against 1
// "Intro" and 3 "Chorus" has no number match, so the name turns it into marker 3.
std::optional<MarkerEndpoint> resolveMarkerEndpoint(const MarkerEndpoint& endpoint,
                                                    const std::vector<MarkerOption>& markers)
{
    // The session's start and end do not depend on the marker list.
    if (endpoint.kind() != MarkerEndpoint::Kind::marker) {
        return endpoint;
    }
    // A number match is enough even when the name differs: stored 2 "Verse" becomes 2 "Bridge" if
    // that marker is now called so.
    for (const MarkerOption& option : markers) {
        if (option.number == endpoint.number()) {
            return MarkerEndpoint::marker(option.number, option.name);
        }
    }
    if (endpoint.name().empty()) {
        return std::nullopt;
    }
    // Both sides go through the same key, so names that differ only in letter case still match.
    const auto key = [](std::string_view name) {
        return sk::text::lowercased(ProToolsNameMatching::canonicalName(name));
    };
    const std::string wanted = key(endpoint.name());
    const MarkerOption* found = nullptr;
    for (const MarkerOption& option : markers) {
        if (key(option.name) == wanted) {
            // A second match ends the search with no result rather than picking the first, which
            // could move the range to the wrong place.
            if (found) {
                return std::nullopt; // several: ambiguous
            }
            found = &option;
        }
    }
    if (!found) {
        return std::nullopt;
    }
    return MarkerEndpoint::marker(found->number, found->name);
}

} // namespace PrintEditorSheet

// --- Buffers ------------------------------------------------------------------------------------

void PrintNameBuffer::setText(const QString& text)
{
    if (text_ == text) {
        return;
    }
    text_ = text;
    emit textChanged();
}

// Stores and signals each time, even for the same text. An empty string still counts as typed text
// and differs from an end that was not touched.
void RangeTextBuffer::storeStart(const QString& text)
{
    ends_.start = text.toStdString();
    emit endsChanged();
}

void RangeTextBuffer::storeStop(const QString& text)
{
    ends_.stop = text.toStdString();
    emit endsChanged();
}

// The buffer is emptied before the signal goes out, so a listener that looks at it finds nothing
// pending. Taking from an empty buffer is silent.
RangeTextBuffer::Ends RangeTextBuffer::take()
{
    Ends taken = std::exchange(ends_, Ends{});
    if (taken.start || taken.stop) {
        emit endsChanged();
    }
    return taken;
}

void RangeTextBuffer::clear()
{
    take();
}

// --- The Qt timer -------------------------------------------------------------------------------

namespace {

// Runs one action after a delay. Starting it again replaces the waiting action and begins the
// delay anew, which is what makes a commit wait for a pause in typing.
class PrintEditorSheetQtIdleTimer final : public PrintEditorSheetIdleTimer {
public:
    PrintEditorSheetQtIdleTimer()
    {
        timer_.setSingleShot(true);
        // The timer is a member, so this connection ends with the object and the captured pointer
        // is not used after it.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The action may restart or destroy nothing of ours, but take it first anyway.
            auto action = std::exchange(action_, {});
            if (action) {
                action();
            }
        });
    }
    void start(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        action_ = std::move(action);
        timer_.start(delay);
    }
    void stop() override
    {
        timer_.stop();
        // Dropping the action also releases whatever it captured.
        action_ = {};
    }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> action_;
};

} // namespace

std::unique_ptr<PrintEditorSheetIdleTimer> makeQtPrintEditorSheetIdleTimer()
{
    return std::make_unique<PrintEditorSheetQtIdleTimer>();
}

// --- The state ----------------------------------------------------------------------------------

PrintEditorSheetState::PrintEditorSheetState(ProToolsExportSessionViewModel* viewModel,
                                             PrintEditorSheetIdleTimerFactory timers, QObject* parent)
    : QObject(parent)
    , viewModel_(viewModel)
    , timerFactory_(timers ? std::move(timers) : PrintEditorSheetIdleTimerFactory(makeQtPrintEditorSheetIdleTimer))
    , startIdle_(timerFactory_())
    , stopIdle_(timerFactory_())
    , nameBuffer_(new PrintNameBuffer(this))
    , rangeBuffer_(new RangeTextBuffer(this))
{
    // The view model must not be null: the next line already uses it, and release builds usually
    // leave the assertion out.
    Q_ASSERT(viewModel_);
    // Forwards the store's signal as this object's own, so a change written elsewhere also reaches
    // listeners of this state.
    connect(&viewModel_->draftStore(), &PrintDraftStore::draftChanged, this, &PrintEditorSheetState::draftChanged);
}

// Pending actions call back into this object, so they are stopped first. Text still in the buffers
// is not committed here.
PrintEditorSheetState::~PrintEditorSheetState()
{
    startIdle_->stop();
    stopIdle_->stop();
}

// Swapping the timers cancels a waiting commit but keeps the buffered text, which a later
// flushRangeBuffer can still write. An empty factory selects the Qt timer.
void PrintEditorSheetState::setIdleTimerFactory(PrintEditorSheetIdleTimerFactory timers)
{
    startIdle_->stop();
    stopIdle_->stop();
    timerFactory_ = timers ? std::move(timers) : PrintEditorSheetIdleTimerFactory(makeQtPrintEditorSheetIdleTimer);
    startIdle_ = timerFactory_();
    stopIdle_ = timerFactory_();
}

// Takes a complete draft, not a difference. A caller must start from the current draft(), or it
// would undo fields changed since its copy was made.
void PrintEditorSheetState::writeDraft(PrintDraft draft)
{
    viewModel_->draftStore().setDraft(std::move(draft));
}

QString PrintEditorSheetState::rangeKindRaw() const
{
    const std::string_view raw = PrintEditorSheet::rawValue(rangeKind_);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

// An equal value returns without a signal, as in the setters below, so a two-way binding settles
// instead of going round.
void PrintEditorSheetState::setIsReadingSelection(bool reading)
{
    if (isReadingSelection_ == reading) {
        return;
    }
    isReadingSelection_ = reading;
    emit isReadingSelectionChanged();
}

void PrintEditorSheetState::setHoveredTrack(std::optional<QString> name)
{
    if (hoveredTrack_ == name) {
        return;
    }
    hoveredTrack_ = std::move(name);
    emit hoveredTrackChanged();
}

// QML passes an empty string for no hovered track; it is stored as no value.
void PrintEditorSheetState::setHoveredTrackText(const QString& name)
{
    setHoveredTrack(name.isEmpty() ? std::nullopt : std::optional<QString>(name));
}

void PrintEditorSheetState::setHoveredCategory(std::optional<QString> id)
{
    if (hoveredCategory_ == id) {
        return;
    }
    hoveredCategory_ = std::move(id);
    emit hoveredCategoryChanged();
}

void PrintEditorSheetState::setHoveredCategoryText(const QString& id)
{
    setHoveredCategory(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

void PrintEditorSheetState::setIsRangeExpanded(bool expanded)
{
    if (isRangeExpanded_ != expanded) {
        isRangeExpanded_ = expanded;
        emit isRangeExpandedChanged();
    }
}

void PrintEditorSheetState::setIsMixSourceExpanded(bool expanded)
{
    if (isMixSourceExpanded_ != expanded) {
        isMixSourceExpanded_ = expanded;
        emit isMixSourceExpandedChanged();
    }
}

void PrintEditorSheetState::setIsAudioFormatExpanded(bool expanded)
{
    if (isAudioFormatExpanded_ != expanded) {
        isAudioFormatExpanded_ = expanded;
        emit isAudioFormatExpandedChanged();
    }
}

void PrintEditorSheetState::setCategoryFilter(const QString& filter)
{
    if (categoryFilter_ != filter) {
        categoryFilter_ = filter;
        emit categoryFilterChanged();
    }
}

void PrintEditorSheetState::setTrackFilter(const QString& filter)
{
    if (trackFilter_ != filter) {
        trackFilter_ = filter;
        emit trackFilterChanged();
    }
}

QStringList PrintEditorSheetState::collapsedFolderList() const
{
    return QStringList(collapsedFolders_.begin(), collapsedFolders_.end());
}

void PrintEditorSheetState::toggleFolderCollapsed(const QString& name)
{
    setFolderCollapsed(name, !collapsedFolders_.contains(name));
}

// The set itself tells whether anything changed: insert reports a new entry and erase the number
// removed. Collapsing a folder twice therefore signals once.
void PrintEditorSheetState::setFolderCollapsed(const QString& name, bool collapsed)
{
    const bool changed = collapsed ? collapsedFolders_.insert(name).second : collapsedFolders_.erase(name) > 0;
    if (changed) {
        emit collapsedFoldersChanged();
    }
}

void PrintEditorSheetState::setIsShowingFavoriteNeedsCategory(bool showing)
{
    if (isShowingFavoriteNeedsCategory_ != showing) {
        isShowingFavoriteNeedsCategory_ = showing;
        emit isShowingFavoriteNeedsCategoryChanged();
    }
}

// Nothing here lowers the flag again. It separates a range the user touched from one merely
// loaded, which decides whether applyMarkerEndpoints may replace an unresolved marker range.
void PrintEditorSheetState::setHasEditedRange()
{
    if (!hasEditedRange_) {
        hasEditedRange_ = true;
        emit hasEditedRangeChanged();
    }
}

// --- Range kind -----------------------------------------------------------------------------------

void PrintEditorSheetState::chooseRangeKind(RangeKind kind)
{
    // Typed text of the previous kind must not land over the range the new kind sets.
    discardPendingRangeText();
    // Compared before the assignment below. Choosing the current kind again sends no
    // rangeKindChanged, but it still resets the range.
    const bool kindChanged = rangeKind_ != kind;
    rangeKind_ = kind;
    // Must be set before the switch: in the markers case applyMarkerEndpoints would otherwise keep
    // the draft's old marker range when an endpoint is missing.
    setHasEditedRange();
    if (kindChanged) {
        emit rangeKindChanged();
    }
    switch (kind) {
    case RangeKind::time:
    case RangeKind::beats: {
        // Both ends start empty, for time and beats alike; the two kinds share one range type and
        // differ only in the text typed into it.
        PrintDraft next = draft();
        next.range = PrintTimeRange{};
        writeDraft(std::move(next));
        break;
    }
    case RangeKind::markers:
        // Endpoints picked earlier are still held, so returning to markers brings their range
        // back.
        applyMarkerEndpoints();
        break;
    case RangeKind::selection: {
        PrintDraft next = draft();
        next.range = PrintTimeRange{};
        writeDraft(std::move(next));
        // The flag goes up before the request, so a listener that finishes at once can lower it
        // and the value stays lowered.
        setIsReadingSelection(true);
        emit selectionReadRequested();
        break;
    }
    }
    // The fields adopt the new (empty) values as changes of their text; those are no edits.
    discardPendingRangeText();
}

// Text that names no kind leaves the range and the pending text alone.
void PrintEditorSheetState::chooseRangeKindRaw(const QString& raw)
{
    if (auto kind = PrintEditorSheet::rangeKindFromRaw(raw.toStdString())) {
        chooseRangeKind(*kind);
    }
}

// Loads the sheet's range state from the draft without writing the draft or marking the range as
// edited. A marker that cannot be resolved leaves its endpoint empty while the draft keeps the
// stored one. For a range of another type the endpoints stay as they were.
void PrintEditorSheetState::adoptRangeKindFromDraft()
{
    const PrintRangeChoice& range = draft().range;
    const RangeKind kind = PrintEditorSheet::initialRangeKind(range);
    if (const auto* markers = std::get_if<MarkerRange>(&range)) {
        startEndpoint_ = resolveMarkerEndpoint(markers->start);
        endEndpoint_ = resolveMarkerEndpoint(markers->end);
        emit endpointsChanged();
    }
    if (rangeKind_ != kind) {
        rangeKind_ = kind;
        emit rangeKindChanged();
    }
}

// --- Mode ---------------------------------------------------------------------------------------

void PrintEditorSheetState::setMode(Mode mode)
{
    // Changes the mode and, for mute, the layout; the whole mix flag stays as it is, so chooseMode
    // handles that flag itself.
    writeDraft(PrintEditorSheet::withMode(draft(), mode));
}

void PrintEditorSheetState::setMode(const QString& mode)
{
    if (mode == QLatin1String("solo")) {
        setMode(Mode::solo);
    } else if (mode == QLatin1String("mute")) {
        setMode(Mode::mute);
    }
}

QString PrintEditorSheetState::modeChoiceKeyText() const
{
    const std::string_view key = PrintEditorSheet::modeChoiceKey(modeChoice());
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

void PrintEditorSheetState::chooseMode(ModeChoice choice)
{
    switch (choice) {
    case ModeChoice::fullMix: {
        // This write comes first and the draft is copied after it. A copy taken earlier would
        // bring the old mode back with the second write.
        setMode(Mode::solo);
        PrintDraft next = draft();
        next.isWholeMix = true;
        // A whole mix has no selection of its own, so tracks and categories go. They are not kept
        // anywhere here: switching back to solo or mute starts with none.
        next.trackNames.clear();
        next.categoryIDs.clear();
        writeDraft(std::move(next));
        break;
    }
    case ModeChoice::solo:
    case ModeChoice::mute:
        // The whole mix flag has to be cleared, or modeChoiceOf would go on reporting full mix
        // whatever the mode.
        if (draft().isWholeMix) {
            PrintDraft next = draft();
            next.isWholeMix = false;
            writeDraft(std::move(next));
        }
        setMode(choice == ModeChoice::mute ? Mode::mute : Mode::solo);
        break;
    }
}

void PrintEditorSheetState::chooseModeKey(const QString& key)
{
    if (auto choice = PrintEditorSheet::modeChoiceFromKey(key.toStdString())) {
        chooseMode(*choice);
    }
}

// --- Marker endpoints -----------------------------------------------------------------------------

void PrintEditorSheetState::chooseStartEndpoint(std::optional<MarkerEndpoint> endpoint)
{
    startEndpoint_ = std::move(endpoint);
    emit endpointsChanged();
    // Set before the endpoints are applied, so that clearing an endpoint really replaces a loaded
    // marker range.
    setHasEditedRange();
    applyMarkerEndpoints();
}

void PrintEditorSheetState::chooseEndEndpoint(std::optional<MarkerEndpoint> endpoint)
{
    endEndpoint_ = std::move(endpoint);
    emit endpointsChanged();
    setHasEditedRange();
    applyMarkerEndpoints();
}

// A variant that holds no known endpoint clears this end.
void PrintEditorSheetState::chooseStartEndpointVariant(const QVariant& endpoint)
{
    chooseStartEndpoint(PrintEditorSheet::endpointFromVariant(endpoint));
}

void PrintEditorSheetState::chooseEndEndpointVariant(const QVariant& endpoint)
{
    chooseEndEndpoint(PrintEditorSheet::endpointFromVariant(endpoint));
}

// With both endpoints the draft gets their range. With one missing, an unedited marker range stays
// in the draft, so opening a print whose markers cannot be found does not lose them. Otherwise the
// range falls back to the whole session.
void PrintEditorSheetState::applyMarkerEndpoints()
{
    PrintDraft next = draft();
    if (startEndpoint_ && endEndpoint_) {
        next.range = MarkerRange{*startEndpoint_, *endEndpoint_};
    } else if (std::holds_alternative<MarkerRange>(next.range) && !hasEditedRange_) {
        return;
    } else {
        next.range = PrintWholeSession{};
    }
    writeDraft(std::move(next));
}

// Uses the view model's marker list at the time of the call, so a stored endpoint may resolve
// differently once the markers change.
std::optional<MarkerEndpoint> PrintEditorSheetState::resolveMarkerEndpoint(const MarkerEndpoint& endpoint) const
{
    return PrintEditorSheet::resolveMarkerEndpoint(endpoint, viewModel_->markers());
}

// --- Mix source -------------------------------------------------------------------------------------

std::optional<RouteOutput> PrintEditorSheetState::mixSource() const
{
    // The draft's own source wins; without one, the inherited source is shown.
    if (draft().mixSource) {
        return draft().mixSource;
    }
    return viewModel_->draftInheritedSource();
}

// Choosing the inherited source is stored as no source, so the draft goes on following it. If "Mix
// Bus" is inherited, choosing it stores nothing, while choosing "Stems Bus" stores that route.
// Passing no route also returns the draft to the inherited one.
void PrintEditorSheetState::setMixSource(const std::optional<RouteOutput>& route)
{
    PrintDraft next = draft();
    const std::optional<RouteOutput> fallback = viewModel_->draftInheritedSource();
    if (route && fallback && *route == *fallback) {
        next.mixSource = std::nullopt;
    } else {
        next.mixSource = route;
    }
    writeDraft(std::move(next));
}

// --- Buffers and commits -------------------------------------------------------------------------

PrintEditorSheetIdleTimer& PrintEditorSheetState::idleTimer(RangeEnd end)
{
    return end == RangeEnd::start ? *startIdle_ : *stopIdle_;
}

// Each edit restarts the timer of its own end only. Whichever timer fires first commits both ends;
// the other then finds the buffer empty and does nothing.
void PrintEditorSheetState::editRangeText(RangeEnd end, const QString& text)
{
    if (end == RangeEnd::start) {
        rangeBuffer_->storeStart(text);
    } else {
        rangeBuffer_->storeStop(text);
    }
    idleTimer(end).start(PrintEditorSheet::rangeIdleDelay, [this] { flushRangeBuffer(); });
}

bool PrintEditorSheetState::hasPendingRangeCommit() const
{
    return startIdle_->isActive() || stopIdle_->isActive();
}

// Stops the timers but keeps the typed text, so a caller can still flush it straight away. Use
// discardPendingRangeText to drop the text as well.
void PrintEditorSheetState::cancelPendingRangeCommits()
{
    startIdle_->stop();
    stopIdle_->stop();
}

void PrintEditorSheetState::discardPendingRangeText()
{
    cancelPendingRangeCommits();
    rangeBuffer_->clear();
}

void PrintEditorSheetState::flushNameBuffer()
{
    const std::optional<QString>& text = nameBuffer_->text();
    // No value means the name was not typed. An empty string is an edit and clears the draft's
    // name.
    if (!text) {
        return;
    }
    const std::string name = text->toStdString();
    // The buffer keeps its text after a flush, so this check is what stops repeated flushes from
    // writing the same name again.
    if (draft().name == name) {
        return;
    }
    PrintDraft next = draft();
    next.name = name;
    writeDraft(std::move(next));
}

void PrintEditorSheetState::flushRangeBuffer()
{
    if (rangeBuffer_->isEmpty()) {
        return;
    }
    // Taken before the draft is written: the write can make a range field send text again, and
    // that must land in an empty buffer.
    RangeTextBuffer::Ends ends = rangeBuffer_->take();
    // An end that was not typed comes from the draft. With 00:00:10:00 to 00:01:00:00 stored and
    // only the start typed as 00:00:20:00, the result is 00:00:20:00 to 00:01:00:00. If the draft
    // holds another type of range, the missing end is empty. The pointer looks into the draft, so
    // it is used only before the write.
    const auto* current = std::get_if<PrintTimeRange>(&draft().range);
    PrintTimeRange next{
        ends.start ? *ends.start : (current ? current->start : std::string()),
        ends.stop ? *ends.stop : (current ? current->stop : std::string()),
    };
    if (current && *current == next) {
        return;
    }
    PrintDraft written = draft();
    written.range = std::move(next);
    writeDraft(std::move(written));
}

// A marker or whole session range gives an empty text, which blanks the field.
QString PrintEditorSheetState::rangeStartValue() const
{
    const auto* time = std::get_if<PrintTimeRange>(&draft().range);
    return time ? QString::fromStdString(time->start) : QString();
}

QString PrintEditorSheetState::rangeStopValue() const
{
    const auto* time = std::get_if<PrintTimeRange>(&draft().range);
    return time ? QString::fromStdString(time->stop) : QString();
}

// --- Format overrides ---------------------------------------------------------------------------

MultipleAudioFormat PrintEditorSheetState::formatOverride(std::int64_t index) const
{
    // A missing list or an index outside it gives the default format, so a row that asks after its
    // entry was removed still gets usable values.
    const auto& overrides = draft().formatOverrides;
    if (overrides && index >= 0 && index < static_cast<std::int64_t>(overrides->size())) {
        return (*overrides)[static_cast<std::size_t>(index)];
    }
    return PrintEditorSheet::defaultOverrideFormat();
}

// Applies the change to a copy of the list and writes the draft once. Unlike formatOverride, a bad
// index is ignored here: no entry is added for it.
void PrintEditorSheetState::updateFormatOverride(std::int64_t index,
                                                 const std::function<void(MultipleAudioFormat&)>& change)
{
    const auto& overrides = draft().formatOverrides;
    if (!overrides || index < 0 || index >= static_cast<std::int64_t>(overrides->size())) {
        return;
    }
    std::vector<MultipleAudioFormat> list = *overrides;
    change(list[static_cast<std::size_t>(index)]);
    PrintDraft next = draft();
    next.formatOverrides = std::move(list);
    writeDraft(std::move(next));
}

namespace {

template <class E> QString printEditorEnumText(E value)
{
    const std::string_view raw = sk::coding::rawValue(value);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

} // namespace

// An unknown field name gives an invalid variant; an index out of range gives the default format's
// value.
QVariant PrintEditorSheetState::formatOverrideValue(int index, const QString& field) const
{
    const MultipleAudioFormat format = formatOverride(index);
    if (field == QLatin1String("audioFormat")) {
        return printEditorEnumText(format.audioFormat);
    }
    if (field == QLatin1String("mp3Quality")) {
        return printEditorEnumText(format.mp3Quality);
    }
    if (field == QLatin1String("bitDepth")) {
        return static_cast<qint64>(format.bitDepth);
    }
    if (field == QLatin1String("sampleRate")) {
        return static_cast<qint64>(format.sampleRate);
    }
    return QVariant();
}

// A value that does not parse, or an unknown field, leaves the draft untouched.
void PrintEditorSheetState::setFormatOverrideValue(int index, const QString& field, const QVariant& value)
{
    const std::string text = value.toString().toStdString();
    if (field == QLatin1String("audioFormat")) {
        if (auto format = sk::coding::fromRawValue<AudioFormat>(text)) {
            updateFormatOverride(index, [&](MultipleAudioFormat& f) { f.audioFormat = *format; });
        }
    } else if (field == QLatin1String("mp3Quality")) {
        if (auto quality = sk::coding::fromRawValue<MP3Quality>(text)) {
            updateFormatOverride(index, [&](MultipleAudioFormat& f) { f.mp3Quality = *quality; });
        }
    } else if (field == QLatin1String("bitDepth")) {
        bool ok = false;
        // The text "24" gives 24; text that is not a number clears ok and the edit is dropped.
        const qint64 depth = value.toLongLong(&ok);
        if (ok) {
            updateFormatOverride(index, [&](MultipleAudioFormat& f) { f.bitDepth = depth; });
        }
    } else if (field == QLatin1String("sampleRate")) {
        bool ok = false;
        const qint64 rate = value.toLongLong(&ok);
        if (ok) {
            updateFormatOverride(index, [&](MultipleAudioFormat& f) { f.sampleRate = rate; });
        }
    }
}

// --- Segments -------------------------------------------------------------------------------------

QVariantList PrintEditorSheetState::modeSegments()
{
    const QColor black(0, 0, 0);
    const QColor orange(0xff, 0x9f, 0x0a); // the system orange of the dark appearance
    // Item and title are plain ASCII. Label and help come as QString because two of the help texts
    // hold a dash that Latin-1 lacks.
    const auto segment = [&](const char* item, const char* title, const QString& label, const QString& help,
                             const QColor& tint) {
        QVariantMap map;
        map.insert(QStringLiteral("item"), QString::fromLatin1(item));
        map.insert(QStringLiteral("title"), QString::fromLatin1(title));
        map.insert(QStringLiteral("accessibilityLabel"), label);
        map.insert(QStringLiteral("help"), help);
        map.insert(QStringLiteral("tint"), tint);
        map.insert(QStringLiteral("selectedInk"), black);
        map.insert(QStringLiteral("isEnabled"), true);
        return QVariant(map);
    };
    return {
        segment("solo", "S", QStringLiteral("Solo"), QStringLiteral("Solo"), ui::Theme::systemYellow()),
        segment("mute", "M", QStringLiteral("Mute"), QStringLiteral("Mute — renders one summed file"), orange),
        segment("fullMix", "F", QStringLiteral("Full mix"),
                QStringLiteral("Full mix — nothing soloed or muted, every track in the session is printed"),
                ui::Theme::white()),
    };
}

// The item is the raw kind that chooseRangeKindRaw reads back, and the title is only what is
// shown: beats carries "Bars|Beats" but displays "Bars".
QVariantList PrintEditorSheetState::rangeKindSegments()
{
    const auto segment = [](RangeKind kind, const char* title, const QString& help) {
        QVariantMap map;
        const std::string_view raw = PrintEditorSheet::rawValue(kind);
        map.insert(QStringLiteral("item"), QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())));
        map.insert(QStringLiteral("title"), QString::fromLatin1(title));
        map.insert(QStringLiteral("help"), help);
        map.insert(QStringLiteral("isEnabled"), true);
        return QVariant(map);
    };
    return {
        segment(RangeKind::time, "Time", QStringLiteral("Render between two timecodes")),
        segment(RangeKind::beats, "Bars", QStringLiteral("Bars|Beats — render between two bar|beat positions")),
        segment(RangeKind::markers, "Markers", QStringLiteral("Render between two memory locations")),
        segment(RangeKind::selection, "Selection", QStringLiteral("Use what is selected in Pro Tools' timeline now")),
    };
}

// --- The buffered range text ----------------------------------------------------------------------

void PrintEditorSheetRangeField::setSheet(PrintEditorSheetState* sheet)
{
    if (sheet_ == sheet) {
        return;
    }
    // Without this the field would still follow the former sheet's draft.
    QObject::disconnect(draftConnection_);
    sheet_ = sheet;
    // Makes followValue treat the new sheet's value as a starting text, not as an edit.
    started_ = false;
    // With no sheet the field is only detached: followValue returns at once and the text stays.
    if (sheet_) {
        draftConnection_ =
            connect(sheet_, &PrintEditorSheetState::draftChanged, this, &PrintEditorSheetRangeField::followValue);
    }
    emit sheetChanged();
    followValue();
}

QString PrintEditorSheetRangeField::endKey() const
{
    return end_ == PrintEditorSheetState::RangeEnd::start ? QStringLiteral("start") : QStringLiteral("stop");
}

// Any key other than "stop" means the start. Changing ends reloads the text from the draft, again
// without counting as an edit.
void PrintEditorSheetRangeField::setEndKey(const QString& key)
{
    const auto end =
        key == QLatin1String("stop") ? PrintEditorSheetState::RangeEnd::stop : PrintEditorSheetState::RangeEnd::start;
    if (end == end_) {
        return;
    }
    end_ = end;
    started_ = false;
    emit endChanged();
    followValue();
}

// Both typing and followValue come through here, so a text taken over from the draft is buffered
// like a typed one.
void PrintEditorSheetRangeField::setText(const QString& text)
{
    if (text == text_) {
        return;
    }
    text_ = text;
    emit textChanged();
    if (sheet_) {
        sheet_->editRangeText(end_, text_);
    }
}

// Copies the draft's value for this end into the field. It runs on each draftChanged, whatever
// part of the draft changed.
void PrintEditorSheetRangeField::followValue()
{
    if (!sheet_) {
        return;
    }
    const QString value =
        end_ == PrintEditorSheetState::RangeEnd::start ? sheet_->rangeStartValue() : sheet_->rangeStopValue();
    if (!started_) {
        // The field's text starts from the value: that is no edit.
        started_ = true;
        // Assigned directly and not through setText, which would buffer the text and start a
        // commit.
        value_ = value;
        emit valueChanged();
        if (text_ != value_) {
            text_ = value_;
            emit textChanged();
        }
        return;
    }
    // Keeps typing intact: renaming the print also signals a draft change, but this end's value is
    // the same, so text not yet committed stays.
    if (value == value_) {
        return;
    }
    value_ = value;
    emit valueChanged();
    // After the field's own commit the value equals the text and nothing happens. When the value
    // came from elsewhere, setText buffers it and starts the idle timer; chooseRangeKind discards
    // that echo after its write, and otherwise flushRangeBuffer finds the range unchanged and
    // writes nothing.
    if (value_ != text_) {
        setText(value_);
    }
}

} // namespace quenda::exportscreens

/*
 * Derives the state of three toolbar controls from a routing source and writes the user's
 * selection and bus changes back to it. The counter and select-all models keep no copy of that
 * data: their getters read the source and the engine at each call, and a forwarded stateChanged
 * tells bindings to read again. The bus menu instead caches a sorted copy of the route choices,
 * which reloadChoices rebuilds. Sources and engines are held by QPointer, not owned, so either may
 * be destroyed before a model; the destroyed signal then refreshes it.
 */
#include <Quenda2/ui/RoutingToolbarButtons.h>

#include <SystemKit/text/FileNameOrder.h>
#include <SystemKit/text/Text.h>

#include <QMetaObject>

#include <algorithm>
#include <string_view>

namespace quenda::ui {

namespace {

// Connects the source's signals to `changed`, dropping the previous source's.
template <class Model>
void rewireRoutingSource(Model* model, QPointer<ImportRoutingSource>& current, ImportRoutingSource* next,
                         void (Model::*changed)())
{
    // Drops every connection from the old source to this model, whatever the signal. A source
    // already destroyed reads as null here and has taken its connections with it.
    if (current) {
        QObject::disconnect(current, nullptr, model, nullptr);
    }
    current = next;
    if (next) {
        QObject::connect(next, &ImportRoutingSource::routingSelectionChanged, model, changed);
        QObject::connect(next, &ImportRoutingSource::isDiscoveringRoutesChanged, model, changed);
        QObject::connect(next, &ImportRoutingSource::routeChoicesChanged, model, changed);
        // Qt clears QPointers before it emits destroyed, so a getter run from this signal already
        // finds no source and reports an empty selection.
        QObject::connect(next, &QObject::destroyed, model, changed);
    }
}

// A missing or destroyed source counts as nothing selected, so callers need no null check of their
// own.
std::size_t routingSelectionSize(const QPointer<ImportRoutingSource>& source)
{
    return source ? source->routingSelection().size() : 0;
}

} // namespace

// ---- RoutingSelectionCounterModel -----------------------------------------------------------

RoutingSelectionCounterModel::RoutingSelectionCounterModel(QObject* parent) : QObject(parent) {}

void RoutingSelectionCounterModel::setSource(ImportRoutingSource* source)
{
    if (source == source_) {
        return;
    }
    rewireRoutingSource(this, source_, source, &RoutingSelectionCounterModel::stateChanged);
    emit sourceChanged();
    emit stateChanged();
}

QString RoutingSelectionCounterModel::text() const
{
    const auto count = static_cast<std::int64_t>(routingSelectionSize(source_));
    return QString::fromStdString(sk::text::formatInteger(count)) + QStringLiteral(" selected");
}

bool RoutingSelectionCounterModel::hasSelection() const
{
    return routingSelectionSize(source_) > 0;
}

// ---- SelectAllRoutingButtonModel ------------------------------------------------------------

SelectAllRoutingButtonModel::SelectAllRoutingButtonModel(QObject* parent) : QObject(parent) {}

void SelectAllRoutingButtonModel::setSource(ImportRoutingSource* source)
{
    if (source == source_) {
        return;
    }
    rewireRoutingSource(this, source_, source, &SelectAllRoutingButtonModel::stateChanged);
    emit sourceChanged();
    emit stateChanged();
}

void SelectAllRoutingButtonModel::setEngine(ve::MultiTrackEngine* engine)
{
    if (engine == engine_) {
        return;
    }
    // Must come before the pointer is replaced: the old engine could not be reached afterwards,
    // and its track changes would go on refreshing this model.
    if (engine_) {
        disconnect(engine_, nullptr, this, nullptr);
    }
    engine_ = engine;
    if (engine_) {
        // Track changes can flip allSelected while the selection stays the same: with 3 of 3
        // selected, a fourth track turns the title back to "Select All".
        connect(engine_, &ve::MultiTrackEngine::tracksChanged, this, &SelectAllRoutingButtonModel::stateChanged);
        connect(engine_, &QObject::destroyed, this, &SelectAllRoutingButtonModel::stateChanged);
    }
    emit engineChanged();
    emit stateChanged();
}

std::vector<QUuid> SelectAllRoutingButtonModel::trackIDs() const
{
    std::vector<QUuid> ids;
    if (engine_) {
        for (const ve::Track& track : engine_->tracks()) {
            ids.push_back(track.id);
        }
    }
    return ids;
}

// Compares counts, not ids: 4 tracks with 4 selected is true, with 3 selected false. The check for
// more than zero tracks keeps an empty document from passing as 0 == 0.
bool SelectAllRoutingButtonModel::allSelected() const
{
    const std::size_t tracks = engine_ ? engine_->tracks().size() : 0;
    return tracks > 0 && routingSelectionSize(source_) == tracks;
}

QString SelectAllRoutingButtonModel::title() const
{
    return allSelected() ? QStringLiteral("Deselect All") : QStringLiteral("Select All");
}

QString SelectAllRoutingButtonModel::symbol() const
{
    return allSelected() ? QStringLiteral("square.dashed") : QStringLiteral("checklist");
}

bool SelectAllRoutingButtonModel::isEnabled() const
{
    return engine_ && !engine_->tracks().empty();
}

// TextInput (and the fields built on it) and TextEdit (and the text areas); matched by class
// name, as both are private to Qt Quick.
bool SelectAllRoutingButtonModel::isTextEditor(const QObject* item)
{
    if (item == nullptr) {
        return false;
    }
    // Climbs the base classes because a field built on a text item reports its own class name, and
    // only an ancestor bears the one looked for. The chain ends in null after QObject, which
    // yields false.
    for (const QMetaObject* meta = item->metaObject(); meta != nullptr; meta = meta->superClass()) {
        const std::string_view name = meta->className();
        if (name == "QQuickTextInput" || name == "QQuickTextEdit") {
            return true;
        }
    }
    return false;
}

void SelectAllRoutingButtonModel::trigger(QObject* focusItem)
{
    // Comes before the source check, so the shortcut still selects text in a field when no source
    // is set.
    if (isTextEditor(focusItem)) {
        // Called by name through the meta-object, since the item's class is private and cannot be
        // cast to.
        QMetaObject::invokeMethod(focusItem, "selectAll");
        return;
    }
    if (!source_) {
        return;
    }
    // With 2 of 5 tracks selected, the first click clears them and the second selects all 5.
    if (!source_->routingSelection().empty()) {
        source_->setRoutingSelection({});
    } else {
        const std::vector<QUuid> ids = trackIDs();
        source_->setRoutingSelection(std::set<QUuid>(ids.begin(), ids.end()));
    }
    source_->setRoutingAnchor(std::nullopt);
}

// ---- AssignBusMenuModel ---------------------------------------------------------------------

AssignBusMenuModel::AssignBusMenuModel(QObject* parent) : QAbstractListModel(parent) {}

void AssignBusMenuModel::setSource(ImportRoutingSource* source)
{
    if (source == source_) {
        return;
    }
    if (source_) {
        disconnect(source_, nullptr, this, nullptr);
    }
    source_ = source;
    if (source_) {
        // Only new choices or the loss of the source rebuild the rows. Selection and discovery
        // changes affect just the enabled state and the tooltip, so they avoid a model reset.
        connect(source_, &ImportRoutingSource::routeChoicesChanged, this, &AssignBusMenuModel::reloadChoices);
        connect(source_, &ImportRoutingSource::routingSelectionChanged, this, &AssignBusMenuModel::stateChanged);
        connect(source_, &ImportRoutingSource::isDiscoveringRoutesChanged, this, &AssignBusMenuModel::stateChanged);
        connect(source_, &QObject::destroyed, this, &AssignBusMenuModel::reloadChoices);
    }
    emit sourceChanged();
    // Emits stateChanged itself, so it is not emitted separately here.
    reloadChoices();
}

bool AssignBusMenuModel::isEnabled() const
{
    return routingSelectionSize(source_) > 0 && !choices_.empty();
}

QString AssignBusMenuModel::toolTip() const
{
    // The reading text needs an empty menu: choices kept from before leave the usual tooltip in
    // place during another discovery.
    if (choices_.empty() && source_ && source_->isDiscoveringRoutes()) {
        return QStringLiteral("Reading routing from Pro Tools…");
    }
    return QStringLiteral("Assign one bus to every selected track");
}

int AssignBusMenuModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant AssignBusMenuModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    if (role == TitleRole || role == Qt::DisplayRole) {
        return QString::fromStdString(RouteOutput::cleanedName(choices_[static_cast<std::size_t>(index.row())].name));
    }
    return {};
}

QHash<int, QByteArray> AssignBusMenuModel::roleNames() const
{
    return {{TitleRole, "title"}};
}

void AssignBusMenuModel::clearRouting()
{
    if (source_) {
        // An empty optional stands for no route.
        source_->assignRouteToSelection(std::nullopt);
    }
}

void AssignBusMenuModel::assign(int row)
{
    // The row indexes the sorted choices_, not the source's own order. The range is checked before
    // the cast, which would turn -1 into a huge index.
    if (source_ && row >= 0 && row < count()) {
        source_->assignRouteToSelection(choices_[static_cast<std::size_t>(row)]);
    }
}

// Builds each cleaned name once and sorts by it, instead of cleaning names again in every
// comparison. "Bus 2" thus comes before "Bus 10".
std::vector<RouteOutput> AssignBusMenuModel::sortedChoices(std::vector<RouteOutput> routes)
{
    std::vector<std::pair<std::string, RouteOutput>> keyed;
    keyed.reserve(routes.size());
    for (RouteOutput& route : routes) {
        // The key has to be built before the route is moved, as the move may empty its name.
        std::string key = RouteOutput::cleanedName(route.name);
        keyed.emplace_back(std::move(key), std::move(route));
    }
    // Stable, so routes whose cleaned names compare equal keep the order the source gave them.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return sk::text::localizedStandardLess(a.first, b.first); });
    std::vector<RouteOutput> sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed) {
        sorted.push_back(std::move(entry.second));
    }
    return sorted;
}

void AssignBusMenuModel::reloadChoices()
{
    // The cache may change only between the begin and end calls, which make attached views discard
    // their rows. stateChanged follows the reset, so readers of count and isEnabled meet the new
    // choices.
    beginResetModel();
    choices_ = source_ ? sortedChoices(source_->routeChoices()) : std::vector<RouteOutput>{};
    endResetModel();
    emit stateChanged();
}

} // namespace quenda::ui

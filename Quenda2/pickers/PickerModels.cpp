/*
 * Converts between the pickers' C++ values and the maps and lists that QML reads, and keeps each
 * picker's inputs behind setters that signal only a real change. In the route picker, options pass
 * through routeOf into an index, lines filters that index by the query, and the entries, message,
 * choice and keyboard step are all taken from lines. The adapter model prepares the route picker's
 * inputs from its items and turns a choice back into a name. The folder model and the palette
 * leave their rules to free functions and only convert what goes in and out.
 */
#include <Quenda2/pickers/PickerModels.h>

#include <Quenda2/pickers/DestinationAdapters.h>
#include <Quenda2/pickers/FolderAndSwatchChoices.h>
#include <Quenda2/routing/ProToolsPalette.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <algorithm>

namespace quenda::pickers {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The words here must stay the same as those typeOf reads, or a route would lose its type on its
// way through QML and back. A route without a type gives the empty text.
QString typeText(const std::optional<RouteOutputType>& type)
{
    if (!type) {
        return {};
    }
    switch (*type) {
    case RouteOutputType::bus:
        return QStringLiteral("bus");
    case RouteOutputType::output:
        return QStringLiteral("out");
    case RouteOutputType::routingFolder:
        return QStringLiteral("folder");
    }
    return {};
}

// Undoes typeText; any other text, the empty one included, reads as no type.
std::optional<RouteOutputType> typeOf(const QString& text)
{
    if (text == QLatin1String("bus")) {
        return RouteOutputType::bus;
    }
    if (text == QLatin1String("out")) {
        return RouteOutputType::output;
    }
    if (text == QLatin1String("folder")) {
        return RouteOutputType::routingFolder;
    }
    return std::nullopt;
}

std::vector<std::string> strings(const QStringList& list)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& text : list) {
        out.push_back(text.toStdString());
    }
    return out;
}

QStringList stringList(const std::vector<std::string>& list)
{
    QStringList out;
    for (const std::string& text : list) {
        out.append(qs(text));
    }
    return out;
}

QVariantMap tagsVariant(const RouteTags& tags)
{
    QVariantMap out;
    for (const auto& [key, tag] : tags) {
        out.insert(qs(key), qs(tag));
    }
    return out;
}

} // namespace

QVariantMap routeVariant(const RouteOutput& route)
{
    return {{QStringLiteral("name"), qs(route.name)},
            {QStringLiteral("type"), typeText(route.type)},
            {QStringLiteral("mappedOutput"), route.mappedOutput ? QVariant(qs(*route.mappedOutput)) : QVariant()}};
}

std::optional<RouteOutput> routeOf(const QVariant& value)
{
    // An object from script may arrive wrapped in a QJSValue, whose type is not that of a map, so
    // it is unwrapped before the check below.
    const QVariant plain = value.canConvert<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    if (plain.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    const QVariantMap map = plain.toMap();
    // Only the key has to be there: a map whose name is empty still gives a route.
    if (!map.contains(QStringLiteral("name"))) {
        return std::nullopt;
    }
    RouteOutput route{map.value(QStringLiteral("name")).toString().toStdString(),
                      typeOf(map.value(QStringLiteral("type")).toString()), std::nullopt};
    const QVariant mapped = map.value(QStringLiteral("mappedOutput"));
    // An undefined or null value, as routeVariant writes for none, leaves the route without a
    // mapped output.
    if (mapped.isValid() && !mapped.isNull()) {
        route.mappedOutput = mapped.toString().toStdString();
    }
    return route;
}

std::vector<RouteOutput> routesOf(const QVariantList& list)
{
    std::vector<RouteOutput> routes;
    routes.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant& value : list) {
        // Values that give no route are skipped, so the result can be shorter than the list and
        // positions in the two need not agree.
        if (auto route = routeOf(value)) {
            routes.push_back(std::move(*route));
        }
    }
    return routes;
}

QVariantList routesVariant(const std::vector<RouteOutput>& routes)
{
    QVariantList list;
    list.reserve(static_cast<qsizetype>(routes.size()));
    for (const RouteOutput& route : routes) {
        list.append(routeVariant(route));
    }
    return list;
}

// MARK: route destination picker

void RouteDestinationPickerModel::setOptions(const QVariantList& options)
{
    std::vector<RouteOutput> next = routesOf(options);
    const std::vector<RouteOutput>& current = index_.options();
    // Equal by name and type, in order; a changed mapped output is carried all the same.
    const bool same = next.size() == current.size()
                      && std::equal(next.begin(), next.end(), current.begin(), [](const auto& a, const auto& b) {
                             return a == b && a.mappedOutput == b.mappedOutput;
                         });
    if (same) {
        return;
    }
    // Sorted and sectioned once here: a keystroke in the search then only filters.
    index_ = RoutePickerIndex(std::move(next), subjectValue());
    // Both signals are needed: the options notify through inputsChanged, the entries and message
    // through listChanged. The index is replaced first because a directly connected handler reads
    // it at once.
    emit inputsChanged();
    emit listChanged();
}

QVariantMap RouteDestinationPickerModel::optionTags() const { return tagsVariant(tags_); }

void RouteDestinationPickerModel::setOptionTags(const QVariantMap& tags)
{
    RouteTags next;
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        // Keys are taken as they come; the template track and preset adapters have already
        // lowercased theirs.
        next[it.key().toStdString()] = it.value().toString().toStdString();
    }
    if (next == tags_) {
        return;
    }
    tags_ = std::move(next);
    emit inputsChanged();
    emit listChanged();
}

QVariant RouteDestinationPickerModel::selection() const
{
    return selection_ ? QVariant(routeVariant(*selection_)) : QVariant();
}

void RouteDestinationPickerModel::setSelection(const QVariant& selection)
{
    std::optional<RouteOutput> next = routeOf(selection);
    // The equality of two routes leaves out the mapped output, so that is compared as well. When
    // both are empty, !next ends the test before either is dereferenced.
    if (next == selection_ && (!next || next->mappedOutput == selection_->mappedOutput)) {
        return;
    }
    selection_ = std::move(next);
    emit inputsChanged();
    emit listChanged();
}

void RouteDestinationPickerModel::setSubject(Subject subject)
{
    if (subject == subject_) {
        return;
    }
    subject_ = subject;
    // Built anew from its own options, because the index was made for the previous subject.
    // subject_ has to be set before this, as subjectValue reads it.
    index_ = RoutePickerIndex(index_.options(), subjectValue());
    emit inputsChanged();
    emit listChanged();
}

void RouteDestinationPickerModel::setQuery(const QString& query)
{
    if (query == query_) {
        return;
    }
    query_ = query;
    // The query touches only the search text and the lines, so inputsChanged is left out and the
    // button's bindings are not run again.
    emit queryChanged();
    emit listChanged();
}

void RouteDestinationPickerModel::setLoadingRoutes(bool loading)
{
    if (loading == loadingRoutes_) {
        return;
    }
    loadingRoutes_ = loading;
    // This one signal covers both the flag itself and the message that depends on it.
    emit listChanged();
}

RoutePickerSubject RouteDestinationPickerModel::subjectValue() const
{
    switch (subject_) {
    case TemplateTrack:
        return RoutePickerSubject::templateTrack;
    case TrackPreset:
        return RoutePickerSubject::trackPreset;
    case Route:
        break;
    }
    return RoutePickerSubject::route;
}

// Filters anew at each call. Since entries gives exactly one map per line, a position there is the
// index that choiceAt and steppedIndex take, until the options, subject or query change.
std::vector<RoutePickerEntry> RouteDestinationPickerModel::lines() const
{
    return index_.entries(query_.toStdString());
}

QVariantList RouteDestinationPickerModel::entries() const
{
    QVariantList list;
    for (const RoutePickerEntry& entry : lines()) {
        if (entry.kind == RoutePickerEntry::Kind::heading) {
            // A heading has the same keys as an option, with empty values, so a delegate can read
            // each of them on either kind of line.
            list.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("heading")},
                                    {QStringLiteral("text"), qs(entry.heading)},
                                    {QStringLiteral("tag"), QString()},
                                    {QStringLiteral("marked"), false},
                                    {QStringLiteral("route"), QVariant()}});
            continue;
        }
        const auto tag = tagOf(entry.route, tags_);
        // The text is the cleaned name for display, while the route keeps its full name, which is
        // what a choice writes.
        list.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("option")},
                                {QStringLiteral("text"), qs(RouteOutput::cleanedName(entry.route.name))},
                                {QStringLiteral("tag"), tag ? qs(*tag) : QString()},
                                {QStringLiteral("marked"), marksOption(selection_, entry.route)},
                                {QStringLiteral("route"), routeVariant(entry.route)}});
    }
    return list;
}

QString RouteDestinationPickerModel::message() const
{
    // Loading comes first, so its message is given even when earlier options are still held.
    if (loadingRoutes_) {
        return qs(std::string(loadingRoutesMessage));
    }
    if (!lines().empty()) {
        return {};
    }
    // Without options the subject's own message is given; with options, the query has filtered all
    // of them away.
    return qs(std::string(index_.options().empty() ? noOptionsMessage(subjectValue()) : noMatchesMessage));
}

QString RouteDestinationPickerModel::placeholder() const { return qs(std::string(searchPlaceholder(subjectValue()))); }

QString RouteDestinationPickerModel::buttonText() const
{
    return selection_ ? qs(RouteOutput::cleanedName(selection_->name)) : QStringLiteral("None");
}

QString RouteDestinationPickerModel::buttonTag() const
{
    if (!selection_) {
        return {};
    }
    const auto tag = tagOf(*selection_, tags_);
    return tag ? qs(*tag) : QString();
}

QVariant RouteDestinationPickerModel::choiceAt(int entryIndex) const
{
    const std::vector<RoutePickerEntry> all = lines();
    // The range is tested before the kind, and || stops there: -1 or an index kept from a longer
    // list would otherwise read outside the vector.
    if (entryIndex < 0 || static_cast<std::size_t>(entryIndex) >= all.size()
        || all[static_cast<std::size_t>(entryIndex)].kind != RoutePickerEntry::Kind::option) {
        return {};
    }
    return routeVariant(all[static_cast<std::size_t>(entryIndex)].route);
}

int RouteDestinationPickerModel::steppedIndex(int from, int step) const
{
    const std::vector<RoutePickerEntry> all = lines();
    const int count = static_cast<int>(all.size());
    // Only the sign of the step counts, and 0 goes down.
    const int direction = step < 0 ? -1 : 1;
    // Clamping lets an index left from a longer list enter at the nearest end. With the lines
    // heading, option, heading, option, a step down from 1 passes 2 and stops at 3, and a step up
    // from 1 passes 0 and stops at -1.
    for (int at = std::clamp(from, -1, count) + direction; at >= -1 && at < count; at += direction) {
        if (at == -1 || all[static_cast<std::size_t>(at)].kind == RoutePickerEntry::Kind::option) {
            return at;
        }
    }
    // No option lies further that way, so the index stays where it was, brought into range. With
    // no lines at all this gives -1.
    return std::clamp(from, -1, count - 1);
}

// MARK: template track and track preset adapters

struct DestinationAdapterModel::Inputs : DestinationInputs {};

void DestinationAdapterModel::setKind(Kind kind)
{
    if (kind != kind_) {
        kind_ = kind;
        // One signal serves all properties, since options, tags and selection each depend on the
        // kind, the items and the stored name.
        emit changed();
    }
}

void DestinationAdapterModel::setItems(const QVariantList& items)
{
    if (items != items_) {
        items_ = items;
        emit changed();
    }
}

void DestinationAdapterModel::setStoredName(const QString& name)
{
    if (name != storedName_) {
        storedName_ = name;
        emit changed();
    }
}

// Converts all items on each call and keeps no result, so the setters have nothing to renew;
// options, optionTags and selection each run it once per read.
DestinationAdapterModel::Inputs DestinationAdapterModel::inputs() const
{
    auto field = [](const QVariant& item, const char* key) {
        // Items may be wrapped script objects, as in routeOf. A missing key, or an item that is no
        // map, gives an invalid value, which reads as empty text or as no folder below.
        const QVariant plain = item.canConvert<QJSValue>() ? item.value<QJSValue>().toVariant() : item;
        return plain.toMap().value(QLatin1String(key));
    };
    const std::string stored = storedName_.toStdString();
    if (kind_ == TemplateTracks) {
        std::vector<ProToolsTemplateContent::TemplateTrack> tracks;
        for (const QVariant& item : items_) {
            ProToolsTemplateContent::TemplateTrack track;
            track.name = field(item, "name").toString().toStdString();
            const QString kind = field(item, "kind").toString();
            // Unknown text is not refused here: anything but "aux" or "vca", a missing kind
            // included, becomes an audio track, which gets no tag.
            track.kind = kind == QLatin1String("aux")   ? ProToolsTemplateContent::TemplateTrackKind::aux
                         : kind == QLatin1String("vca") ? ProToolsTemplateContent::TemplateTrackKind::vca
                                                        : ProToolsTemplateContent::TemplateTrackKind::audio;
            tracks.push_back(std::move(track));
        }
        // The braces fill the base part of Inputs, which adds no members of its own to
        // DestinationInputs.
        return {templateTrackInputs(tracks, stored)};
    }
    std::vector<ProToolsTrackPreset> presets;
    for (const QVariant& item : items_) {
        ProToolsTrackPreset preset{field(item, "name").toString().toStdString(), std::nullopt};
        const QVariant folder = field(item, "folder");
        if (folder.isValid() && !folder.isNull()) {
            preset.folder = folder.toString().toStdString();
        }
        presets.push_back(std::move(preset));
    }
    return {trackPresetInputs(presets, stored)};
}

QVariantList DestinationAdapterModel::options() const { return routesVariant(inputs().options); }
QVariantMap DestinationAdapterModel::optionTags() const { return tagsVariant(inputs().tags); }

QVariant DestinationAdapterModel::selection() const
{
    const auto selection = inputs().selection;
    return selection ? QVariant(routeVariant(*selection)) : QVariant();
}

// An undefined choice, as "None" gives, is no route to routeOf and so becomes the empty name.
QString DestinationAdapterModel::nameOf(const QVariant& choice) { return qs(storedNameOf(routeOf(choice))); }

// MARK: routing folder picker

void RoutingFolderPickerModel::setOptions(const QStringList& options)
{
    if (options != options_) {
        options_ = options;
        emit changed();
    }
}

void RoutingFolderPickerModel::setSelection(const QStringList& selection)
{
    if (selection != selection_) {
        selection_ = selection;
        emit changed();
    }
}

void RoutingFolderPickerModel::setQuery(const QString& query)
{
    if (query != query_) {
        query_ = query;
        emit changed();
    }
}

QString RoutingFolderPickerModel::summary() const { return qs(folderSummary(strings(selection_))); }

QStringList RoutingFolderPickerModel::rows() const
{
    // Filters at each call, so the rows follow the options and query without a stored copy.
    return stringList(filteredFolders(strings(options_), query_.toStdString()));
}

int RoutingFolderPickerModel::steppedIndex(int from, int step) const
{
    const int count = static_cast<int>(rows().size());
    // No headings to pass over here, so one clamped step is enough. With 3 rows, down from 2 stays
    // at 2 and up from 0 gives -1; with no rows the result is -1.
    return std::clamp(from + (step < 0 ? -1 : 1), -1, count - 1);
}

QString RoutingFolderPickerModel::message() const
{
    // Tested before the rows, so that an empty offer is not reported as a query without matches.
    if (options_.isEmpty()) {
        return qs(std::string(noFoldersMessage));
    }
    return rows().isEmpty() ? qs(std::string(noMatchesMessage)) : QString();
}

QStringList RoutingFolderPickerModel::toggled(const QString& name) const
{
    // Works over all options, not the filtered rows, so ticked folders that the query hides stay
    // ticked. selection_ itself changes only when the host sets the result.
    return stringList(toggledFolders(strings(options_), strings(selection_), name.toStdString()));
}

// MARK: colour palette

quint32 ColourPalette::noneColour() { return noneSwatchColour; }
quint32 ColourPalette::defaultColour() { return defaultSwatchColour; }

QVariantList ColourPalette::rows() const
{
    // An empty palette makes swatchGrid use the built-in colours. The defaults are held by plain
    // pointer and read at each call, so they must outlive this object.
    const std::vector<std::uint32_t> stored =
        defaults_ != nullptr ? ProToolsPalette::storedPalette(*defaults_) : std::vector<std::uint32_t>{};
    QVariantList rows;
    for (const auto& row : swatchGrid(stored)) {
        QVariantList cells;
        for (const Swatch& swatch : row) {
            cells.append(QVariantMap{{QStringLiteral("argb"), swatch.argb}, {QStringLiteral("cellName"), qs(swatch.cellName)}});
        }
        // The QVariant makes the row one element; appending the list itself would join its cells
        // into one flat list.
        rows.append(QVariant(cells));
    }
    return rows;
}

} // namespace quenda::pickers

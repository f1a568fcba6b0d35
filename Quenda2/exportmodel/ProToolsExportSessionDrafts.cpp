// The print editor's draft: opening the editor on a new or an existing print, the draft's
// categories and tracks, its per-print formats and mix source, the validation that decides
// whether it may become a favourite, and the save that turns it into a print of the session or
// of the print library.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <Quenda2/exportmodel/DraftCategoryMatching.h>
#include <Quenda2/session/PrintLibraryManager.h>
#include <Quenda2/automation/routing/RouteResolution.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <exception>
#include <iterator>

namespace quenda {

namespace {

using EditorDraftModel = ProToolsExportSessionViewModel;

// The logger is a function-local static: it is built on the first call, and later calls share that
// one object, so the returned reference stays valid until the program ends.
const sk::log::Logger& editorDraftLogger()
{
    static const sk::log::Logger logger("com.velto.Quenda2", "general");
    return logger;
}

// Tells the two per-track layouts from the two mixed ones. fillPrintFromDraft uses it as one of
// three conditions for writing individual tracks.
bool editorDraftIsIndividual(PrintLayout layout)
{
    return layout == PrintLayout::individualInterleaved || layout == PrintLayout::individualMono;
}

// Folds two independent fields of the format, individual tracks and channel, into one layout. Any
// channel but mono counts as interleaved, so individual tracks with a stereo channel give
// individualInterleaved. fillPrintFromDraft takes the layout apart again when the draft is saved.
PrintLayout editorDraftLayoutOf(const Format& format)
{
    if (format.individualTracks) {
        return format.channel == Channel::mono ? PrintLayout::individualMono : PrintLayout::individualInterleaved;
    }
    return format.channel == Channel::mono ? PrintLayout::mono : PrintLayout::interleaved;
}

// The names in `from` that are not in `taken`: {a, b, c} minus {b, d} gives {a, c}, and d is
// ignored. std::set_difference needs both ranges sorted the same way, which std::set provides.
std::set<std::string> editorDraftMinus(const std::set<std::string>& from, const std::set<std::string>& taken)
{
    std::set<std::string> rest;
    std::set_difference(from.begin(), from.end(), taken.begin(), taken.end(), std::inserter(rest, rest.end()));
    return rest;
}

// A route name as the mix-source picker compares it: Pro Tools' path state word dropped, runs
// of white space made one blank, trimmed, lower-cased.
std::string editorDraftRouteKey(std::string_view name)
{
    // Both patterns are compiled once. This one is case-sensitive and needs the full stop, so a
    // plain "Active" inside a name stays. It also takes the white space on both sides of the word.
    static const QRegularExpression stateWord(QStringLiteral("\\s*(?:Active|Inactive)\\.\\s*"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression blankRun(QStringLiteral("\\s{2,}"), QRegularExpression::UseUnicodePropertiesOption);
    QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // The state word becomes a blank and not nothing, so the words around it do not run together:
    // "Bus 1 Active. Out" gives "Bus 1 Out". At either end of the name that blank is taken off by
    // the trim below.
    text.replace(stateWord, QStringLiteral(" "));
    text.replace(blankRun, QStringLiteral(" "));
    return sk::text::lowercased(sk::text::trimmingWhitespaceAndNewlines(text.toStdString()));
}

std::string editorDraftFolderWord(std::size_t count)
{
    return count == 1 ? "folder" : "folders";
}

std::string editorDraftJoinedNames(const std::vector<ptk::Track>& tracks)
{
    std::vector<std::string> names;
    names.reserve(tracks.size());
    for (const ptk::Track& track : tracks) {
        names.push_back(track.name);
    }
    return sk::text::joined(names, ", ");
}

// The tracks the categories with these ids cover among the session tracks that are not hidden.
std::set<std::string> editorDraftCategoryTracks(const EditorDraftModel& model, const std::set<std::string>& ids,
                                                const std::vector<ExportCategory>& categories)
{
    return trackNamesForCategories(ids, categories, model.categorySourceMode(), model.visibleSessionTracks(),
                                   model.folderInputs(), model.trackOutputs());
}

// The draft with one category selected or deselected and the tracks following it; none when
// the category is to be selected but does not resolve in this session.
std::optional<PrintDraft> editorDraftWithCategoryToggled(const EditorDraftModel& model, PrintDraft draft,
                                                         const ExportCategory& category,
                                                         const std::vector<ExportCategory>& categories)
{
    // The selection before and after the toggle are kept side by side, because the tracks to drop
    // and the tracks to add both come from the difference between them.
    const std::set<std::string> old = draft.categoryIDs;
    std::set<std::string> next = old;
    if (old.contains(category.id)) {
        next.erase(category.id);
    } else {
        // Only selecting depends on the offer. A category that is already selected can be
        // deselected even when its folders are no longer in the session.
        if (!EditorDraftModel::isUsable(model.draftCategoryOffer(category))) {
            return std::nullopt;
        }
        next.insert(category.id);
    }

    // A track stays while another selected category still covers it.
    const std::set<std::string> stillCovered = editorDraftCategoryTracks(model, next, categories);
    // With A covering Kick and Snare and B covering Snare and Bass, deselecting A drops Kick only,
    // since B still covers Snare. The draft does not record why a name is in it, so a track picked
    // by hand leaves with its category too.
    for (const std::string& name :
         editorDraftMinus(editorDraftCategoryTracks(model, editorDraftMinus(old, next), categories), stillCovered)) {
        draft.trackNames.erase(name);
    }
    // On a deselection nothing is gained, and on a selection the loop above has nothing to drop,
    // so the same two steps serve both directions.
    const std::set<std::string> gained = editorDraftCategoryTracks(model, editorDraftMinus(next, old), categories);
    draft.trackNames.insert(gained.begin(), gained.end());

    // A draft that loses its last category also loses its favourite mark, and selecting a category
    // again does not bring the mark back.
    if (next.empty()) {
        draft.addToFavorites = false;
    }
    draft.categoryIDs = std::move(next);
    return draft;
}

// The name a saved draft takes: its trimmed name, made unique among the prints listed and the
// library's favourites this session does not list. An edited print keeps its own name unless
// it is renamed or a hidden favourite is in the way.
std::string savedDraftName(const std::string& trimmed, const std::optional<Print>& editing,
                           const std::vector<Print>& listed, const std::vector<Print>& hiddenFavorites)
{
    // A new print has no entry of its own to leave out, so every listed name and every library
    // name counts as taken.
    if (!editing) {
        std::vector<Print> taken = listed;
        taken.insert(taken.end(), hiddenFavorites.begin(), hiddenFavorites.end());
        return ProToolsExportSessionViewModel::uniquePrintName(trimmed, taken);
    }
    // The comparison is exact, so a change of case alone counts as a rename and goes through the
    // check below.
    if (trimmed == editing->name && hiddenFavorites.empty()) {
        return trimmed;
    }
    // A rename must not take another listed print's name: saving would replace that print (the
    // session keeps one print per identity), or the rebuild would drop one of the two.
    std::vector<Print> others;
    // The edited print is left out by id, in both lists. Otherwise its own old name would count as
    // taken, and renaming "Mix" to "mix" would give "mix_1".
    std::copy_if(listed.begin(), listed.end(), std::back_inserter(others),
                 [&](const Print& print) { return print.id != editing->id; });
    std::copy_if(hiddenFavorites.begin(), hiddenFavorites.end(), std::back_inserter(others),
                 [&](const Print& stored) { return stored.id != editing->id; });
    return ProToolsExportSessionViewModel::uniquePrintName(trimmed, others);
}

// The draft's format, tracks, source, categories, mode and range written into the print.
void fillPrintFromDraft(Print& print, const PrintDraft& current, const std::optional<Print>& editing,
                        const std::vector<ptk::Track>& selectedTracks, const std::vector<ExportCategory>& categories,
                        bool favorite)
{
    print.format.channel = current.layout == PrintLayout::mono || current.layout == PrintLayout::individualMono
                               ? Channel::mono
                               : Channel::stereo;
    // All three conditions must hold. An individualMono layout in a mode other than solo is saved
    // as plain mono, and beginEditPrint then opens it with the mono layout.
    print.format.individualTracks =
        current.mode == Mode::solo && editorDraftIsIndividual(current.layout) && !current.isWholeMix;
    // The track list is left alone rather than cleared, which relies on saveDraft passing a newly
    // built print.
    if (!favorite) {
        print.tracks = selectedTracks;
    }
    // Only the source chosen in the draft goes here, and none means that the inherited one
    // applies. The inherited source is carried over separately below, so that editing a print does
    // not turn it into a choice of the print's own.
    print.routeOutput = current.mixSource;
    print.categories = categories;
    print.inheritedSource = editing ? editing->inheritedSource : std::nullopt;
    print.mode = current.mode;
    print.favorite = favorite;
    print.fromShortcut = false;
    print.isSetSoloExport = current.mode == Mode::solo;
    // A whole-session range matches neither branch and leaves start, stop and markers as the new
    // print has them. beginEditPrint reads two empty times without markers as the whole session.
    if (const auto* time = std::get_if<PrintTimeRange>(&current.range)) {
        print.startTime = time->start;
        print.stopTime = time->stop;
    } else if (const auto* markers = std::get_if<MarkerRange>(&current.range)) {
        print.markerRange = *markers;
    }
    print.formatOverrides = current.formatOverrides;
}

} // namespace

// --- Opening the editor -------------------------------------------------------------------------

void ProToolsExportSessionViewModel::beginCreatePrint()
{
    // The mode comes first because validateDraft and draftInheritedSource look at the print being
    // edited. One left from an earlier edit would otherwise affect the new draft.
    setEditorMode(EditorMode::create());
    // Setting the filter runs the visibility change with the value it replaces.
    setTrackVisibility(TrackVisibility::active);
    writeDraft(emptyDraft());
    // The anchor belongs to clicks made in the previous draft. If it stayed, the first extending
    // click could select a range from a row the user never clicked in this one.
    draftAnchor_.reset();
    // Nothing counts as just created until saveDraft sets the id of the new print. Opening an
    // existing print leaves this value alone.
    setLastCreatedPrintID(std::nullopt);
    setIsEditorPresented(true);
}

// Takes a print apart into the fields of a draft, the counterpart of fillPrintFromDraft. What the
// draft has no field for, such as id, index and inherited source, is read from the editor mode
// again when the draft is saved.
void ProToolsExportSessionViewModel::beginEditPrint(const Print& print)
{
    setEditorMode(EditorMode::edit(print));

    PrintDraft built;
    built.name = print.name;
    for (const ptk::Track& track : print.tracks) {
        // The draft holds names, not tracks. A name the session does not have stays in the set,
        // but saveDraft copies from the session's tracks and so leaves it out.
        built.trackNames.insert(track.name);
    }
    built.layout = editorDraftLayoutOf(print.format);
    built.mode = print.mode;
    built.mixSource = print.routeOutput; // the inherited source stays the print's own
    built.formatOverrides = print.formatOverrides;
    built.addToFavorites = print.favorite;
    // This is judged on the print's own lists, before deleted categories are dropped. A print
    // whose only category was deleted therefore does not turn into a whole mix.
    built.isWholeMix = print.categories.empty() && print.tracks.empty();
    // Categories deleted from the settings since the print was made are dropped.
    const std::vector<ExportCategory> known = exportCategories();
    for (const ExportCategory& category : print.categories) {
        const bool stillKnown = std::any_of(known.begin(), known.end(),
                                            [&](const ExportCategory& other) { return other.id == category.id; });
        if (stillKnown) {
            built.categoryIDs.insert(category.id);
        }
    }
    // Markers win when a print carries both markers and times. One time that is not empty is
    // enough for a time range, and the other may then be empty.
    if (print.markerRange) {
        built.range = *print.markerRange;
    } else if (!print.startTime.empty() || !print.stopTime.empty()) {
        built.range = TimeRange{print.startTime, print.stopTime};
    } else {
        built.range = WholeSession{};
    }

    setTrackVisibility(TrackVisibility::active);
    writeDraft(std::move(built));
    draftAnchor_.reset();
    setIsEditorPresented(true);
}

// --- Validation and saving ----------------------------------------------------------------------

bool ProToolsExportSessionViewModel::validateDraft() const
{
    const PrintDraft& current = draft();
    // There are three ways to pass, tried in this order: the categories meet the favourite rule,
    // the chosen tracks match categories, or the draft is the whole mix. The print being edited is
    // handed to the rule as well, so the same categories may be judged differently for a new
    // print.
    if (favoriteCategoryRuleMet(current.categoryIDs, editorMode_.editing)) {
        return true;
    }
    // Covers a draft whose tracks were picked by hand but amount to known categories. saveDraft
    // uses the same match to fill in the categories when the draft names none.
    if (draftMatchedCategories()) {
        return true;
    }
    return current.isWholeMix;
}

// Builds the print first, then takes its earlier version out of the session list and the library,
// writes the new one to the store it belongs to, and rebuilds the list. Only after that can the
// new print be found and selected. The order matters: removing by id needs the old state, while
// removing by identity needs the final name.
void ProToolsExportSessionViewModel::saveDraft()
{
    // Without services there is nothing to save to, so the editor closes and no print is made.
    if (!deps_) {
        setIsEditorPresented(false);
        return;
    }
    // The draft and the edited print are copied, so the writes and the rebuild further down cannot
    // change what is being saved halfway through.
    const PrintDraft current = draft();
    const std::optional<Print> editing = editorMode_.editing;

    std::vector<ptk::Track> selectedTracks;
    std::vector<ExportCategory> categories;
    // For a whole mix both lists stay empty, which is how beginEditPrint recognises it later.
    if (!current.isWholeMix) {
        // The tracks come out in session order, not in the order they were clicked, and names the
        // session does not hold fall away here.
        std::copy_if(sessionTracks_.begin(), sessionTracks_.end(), std::back_inserter(selectedTracks),
                     [&](const ptk::Track& track) { return current.trackNames.contains(track.name); });
        categories = categoriesWithIDs(current.categoryIDs, exportCategories());
        // When the draft names no known category, the categories are worked out from the chosen
        // tracks. Without a match the list stays empty and the print rests on its tracks alone.
        if (categories.empty()) {
            categories = draftMatchedCategories().value_or(std::vector<ExportCategory>{});
        }
    }
    // A favourite keeps no tracks: they come from its categories at every load.
    const bool favorite = current.addToFavorites && validateDraft();

    Print print;
    // An edit keeps the id, because the removals below and the remembered track choices find the
    // earlier version by it. It also keeps the index.
    print.id = editing ? editing->id : QUuid::createUuid();
    print.index = editing ? editing->index : newPrintIndex();
    const std::string trimmed = sk::text::trimmingWhitespace(current.name);
    // A new favourite must not take the name of one the library holds but this session does not
    // list: the library keeps one favourite per name, and the new one would vanish.
    std::vector<Print> hiddenFavorites;
    // Applies only when the print is becoming a favourite. A favourite that stays one skips it, so
    // an unchanged name can return early from savedDraftName. Listed favourites may be among those
    // fetched; uniquePrintName collects names in a set, so meeting one twice does not matter.
    if (favorite && !(editing && editing->favorite) && deps_->printLibrary) {
        hiddenFavorites = deps_->printLibrary->favorites();
    }
    print.name = savedDraftName(trimmed, editing, prints_, hiddenFavorites);
    fillPrintFromDraft(print, current, editing, selectedTracks, categories, favorite);

    setLastCreatedPrintID(editing ? std::nullopt : std::optional<QUuid>(print.id));

    // The session list is changed as a copy and set once at the end, so no half-edited list is
    // published in between.
    std::vector<Print> session = sessionPrints_;
    PrintLibraryManager* library = deps_->printLibrary;
    if (editing) {
        // The old version is removed by id, because a rename can change the identity and the
        // identity check below would then miss it.
        std::erase_if(session, [&](const Print& stored) { return stored.id == editing->id; });
        // A print that stops being a favourite leaves the library here and joins the session list
        // further down, so the two stores do not both keep it.
        if (editing->favorite && !favorite && library) {
            std::vector<Print> favorites = library->favorites();
            std::erase_if(favorites, [&](const Print& stored) { return stored.id == editing->id; });
            library->assignFavorites(std::move(favorites));
            library->persist();
        }
    }
    // The identity is taken once name and settings are final. It serves twice: to displace a
    // session print it equals, and to find the new print in the rebuilt list.
    const Print::Identity identity = print.identity();
    std::erase_if(session, [&](const Print& stored) { return stored.identity() == identity; });

    std::map<QUuid, std::set<std::string>> ownTracks = favoriteSessionTracks_;
    if (favorite) {
        if (library) {
            if (editing && editing->favorite) {
                library->saveFavorite(print);
            } else {
                library->setFavorite(print, true);
            }
        }
        // Comparing sets of names leaves order and repeated names out of the decision.
        std::set<std::string> selectedNames;
        for (const ptk::Track& track : selectedTracks) {
            selectedNames.insert(track.name);
        }
        // The favourite remembers its own track choice only where it differs from what its
        // categories give in this session.
        const bool differs = !print.categories.empty()
                             && selectedNames
                                    != tracksCoveredByCategories(print.categories, categorySourceMode(), sessionTracks_,
                                                                 folderInputs_, trackOutputs_);
        // If the categories give Kick and Snare but the draft holds only Kick, then {Kick} is kept
        // under the print's id. Once the two agree again the entry is erased, and the tracks
        // follow the categories as before. A whole-mix favourite has no categories and so never
        // gets an entry.
        if (differs) {
            ownTracks[print.id] = std::move(selectedNames);
        } else {
            ownTracks.erase(print.id);
        }
    } else {
        session.push_back(print);
        // The print may have been a favourite until now, and a choice remembered under its id
        // would have outlived that.
        ownTracks.erase(print.id);
    }
    setSessionPrints(std::move(session));
    setFavoriteSessionTracks(std::move(ownTracks));

    // Has to follow the writes above: the search below looks for the new print in the list this
    // rebuilds.
    rebuildPrintList();

    // Only a new print is added to the selection; an edited one leaves the selection as it was.
    // The search goes by identity and takes the id of the listed entry, which need not be the id
    // made above.
    if (!editing) {
        const auto listed = std::find_if(prints_.begin(), prints_.end(),
                                         [&](const Print& candidate) { return candidate.identity() == identity; });
        if (listed != prints_.end()) {
            std::set<QUuid> selection = selectedPrintIDs_;
            selection.insert(listed->id);
            setSelectedPrintIDs(std::move(selection));
        }
    }
    setIsEditorPresented(false);
}

// Names are compared without regard to case, while the result keeps the case it was given. With
// "Mix" and "mix_1" taken, "Mix" becomes "Mix_2".
std::string ProToolsExportSessionViewModel::uniquePrintName(const std::string& name, const std::vector<Print>& prints)
{
    // An empty name is never numbered, so several prints may go without one.
    if (name.empty()) {
        return name;
    }
    std::set<std::string> taken;
    for (const Print& print : prints) {
        taken.insert(sk::text::lowercased(print.name));
    }
    if (!taken.contains(sk::text::lowercased(name))) {
        return name;
    }
    // The loop has no upper bound but must end, since only finitely many names are taken.
    for (std::int64_t number = 1;; ++number) {
        std::string candidate = name + "_" + std::to_string(number);
        if (!taken.contains(sk::text::lowercased(candidate))) {
            return candidate;
        }
    }
}

// Starts at the number of listed prints and moves up past numbers already shown. The count alone
// is not enough: with indexes 0, 1 and 2, removing the first leaves two prints, and 2 is still in
// use, so the result is 3.
std::int64_t ProToolsExportSessionViewModel::newPrintIndex() const
{
    std::set<std::string> shown;
    for (const Print& print : prints_) {
        shown.insert(sk::text::lowercased(print.displayName()));
    }
    auto index = static_cast<std::int64_t>(prints_.size());
    // A print with nothing set but its index is built just to ask for its display name. Because
    // the set holds displayed names, a print the user named the same way blocks that number too.
    while (shown.contains(sk::text::lowercased(Print{.index = index}.displayName()))) {
        ++index;
    }
    return index;
}

// --- Formats and mix source ---------------------------------------------------------------------

void ProToolsExportSessionViewModel::addDraftFormat()
{
    PrintDraft next = draft();
    // No override list means that the print uses the run's formats, so the list is created only
    // with its first entry.
    if (!next.formatOverrides) {
        next.formatOverrides.emplace();
    }
    next.formatOverrides->push_back(newExportAudioFormat());
    writeDraft(std::move(next));
}

void ProToolsExportSessionViewModel::removeDraftFormat(std::int64_t index)
{
    const PrintDraft& current = draft();
    // A missing list and an index outside it are ignored. The size is cast to a signed type so
    // that the comparison with the index stays signed.
    if (!current.formatOverrides || index < 0 || index >= static_cast<std::int64_t>(current.formatOverrides->size())) {
        return;
    }
    PrintDraft next = current;
    next.formatOverrides->erase(next.formatOverrides->begin() + index);
    // Without overrides the print uses the run's formats again.
    if (next.formatOverrides->empty()) {
        next.formatOverrides.reset();
    }
    writeDraft(std::move(next));
}

std::optional<RouteOutput> ProToolsExportSessionViewModel::draftInheritedSource() const
{
    // What an edited print inherited stays with it, even when the source in the settings is
    // another one by now. For other drafts the settings decide, and that may be none.
    if (editorMode_.editing && editorMode_.editing->inheritedSource) {
        return editorMode_.editing->inheritedSource;
    }
    return settings_.mixSource;
}

// Active routes come first in their sorted order, followed by the outputs whose comparison key is
// not among them. An active "Main  Out" and an output "main out Inactive." share the key "main
// out", so only the active route is offered.
std::vector<RouteOutput> ProToolsExportSessionViewModel::mixSourceOptions() const
{
    std::vector<RouteOutput> options = sortedActiveRoutes();
    std::set<std::string> keys;
    for (const RouteOutput& route : options) {
        keys.insert(editorDraftRouteKey(route.name));
    }
    for (const RouteOutput& output : RouteResolution::outputNames(routes_)) {
        if (!keys.contains(editorDraftRouteKey(output.name))) {
            options.push_back(output);
        }
    }
    return options;
}

// --- Categories ---------------------------------------------------------------------------------

ProToolsExportSessionViewModel::DraftCategoryOffer
ProToolsExportSessionViewModel::draftCategoryOffer(const ExportCategory& category) const
{
    // Resolves against the visible tracks, as editorDraftCategoryTracks does, so what the editor
    // offers and what selecting it then adds agree.
    return categoryTracks(category, categorySourceMode(), visibleSessionTracks(), folderInputs_, trackOutputs_);
}

bool ProToolsExportSessionViewModel::isUsable(const DraftCategoryOffer& offer)
{
    // A category with a source of its own is usable even when no folder feeds it. Otherwise every
    // folder must be there: one found and one missing is not enough.
    if (offer.source) {
        return true;
    }
    return !offer.rows.empty() && offer.missing.empty();
}

std::string ProToolsExportSessionViewModel::mixSourceCaption(const DraftCategoryOffer& offer)
{
    if (offer.source) {
        return RouteOutput::cleanedName(offer.source->name);
    }
    // The total covers the folders that were found and those that were not. With two found and one
    // missing the caption reads "1 of 3 folders not in this session".
    const std::size_t total = sessionTracksNamed(offer.category.folders, offer.rows).size() + offer.missing.size();
    if (total == 0) {
        return "Not configured";
    }
    if (!offer.missing.empty()) {
        return std::to_string(offer.missing.size()) + " of " + std::to_string(total) + " "
               + editorDraftFolderWord(total) + " not in this session";
    }
    return std::to_string(total) + " " + editorDraftFolderWord(total);
}

std::string ProToolsExportSessionViewModel::categorySourceCaption(const DraftCategoryOffer& offer)
{
    if (offer.source) {
        const std::string name = RouteOutput::cleanedName(offer.source->name);
        // A source without folders is still a valid capture, so the caption says what is absent
        // and does not report the category as unusable.
        if (offer.rows.empty()) {
            return "Captured from " + name + " \u2014 no routing folder in this session feeds it";
        }
        return "Captured from " + name + ", soloing " + editorDraftJoinedNames(offer.rows);
    }
    const std::vector<ptk::Track> present = sessionTracksNamed(offer.category.folders, offer.rows);
    if (present.empty() && offer.missing.empty()) {
        return "This category names no routing folder \u2014 pick one in Settings \u25B8 Export";
    }
    // Comes before the solo sentence, so a category that is only partly present names its missing
    // folders and not the ones it would solo.
    if (!offer.missing.empty()) {
        return "Not in this session: " + sk::text::joined(offer.missing, ", ");
    }
    return "Solos " + editorDraftJoinedNames(present);
}

void ProToolsExportSessionViewModel::toggleDraftCategory(const std::string& id)
{
    const std::vector<ExportCategory> categories = exportCategories();
    const auto category = std::find_if(categories.begin(), categories.end(),
                                       [&](const ExportCategory& candidate) { return candidate.id == id; });
    // An id the settings no longer hold changes nothing, and neither does a category that does not
    // resolve below. In both cases the anchor stays as well.
    if (category == categories.end()) {
        return;
    }
    std::optional<PrintDraft> next = editorDraftWithCategoryToggled(*this, draft(), *category, categories);
    if (!next) {
        return;
    }
    writeDraft(std::move(*next));
    // The toggle may have changed many tracks at once, so the last clicked row no longer makes a
    // sensible start for a range.
    draftAnchor_.reset();
}

void ProToolsExportSessionViewModel::addDraftCategory(const std::vector<std::string>& ids)
{
    const std::vector<ExportCategory> categories = exportCategories();
    for (const ExportCategory& category : categories) {
        // Categories already in the draft must be skipped, because the helper toggles and would
        // deselect them. The walk follows the order of the settings, not that of `ids`.
        if (std::find(ids.begin(), ids.end(), category.id) == ids.end() || draft().categoryIDs.contains(category.id)) {
            continue;
        }
        // Each result is written before the next category is handled, so every step builds on the
        // one before. A category that does not resolve is passed over and the rest still go in.
        if (std::optional<PrintDraft> next = editorDraftWithCategoryToggled(*this, draft(), category, categories)) {
            writeDraft(std::move(*next));
        }
    }
    draftAnchor_.reset();
}

void ProToolsExportSessionViewModel::removeDraftCategory(const std::vector<std::string>& ids)
{
    const std::vector<ExportCategory> categories = exportCategories();
    for (const ExportCategory& category : categories) {
        // The condition is the reverse of the one for adding: toggling a category that is not
        // selected would select it.
        if (std::find(ids.begin(), ids.end(), category.id) == ids.end() || !draft().categoryIDs.contains(category.id)) {
            continue;
        }
        // Removing one at a time still clears shared tracks. If A and B both cover Snare, it
        // survives the removal of A and goes with B.
        if (std::optional<PrintDraft> next = editorDraftWithCategoryToggled(*this, draft(), category, categories)) {
            writeDraft(std::move(*next));
        }
    }
    draftAnchor_.reset();
}

std::optional<std::vector<ExportCategory>> ProToolsExportSessionViewModel::draftMatchedCategories() const
{
    // Matches against all session tracks, not only the visible ones, so the track filter does not
    // change which categories the selection amounts to.
    return categoriesForFolderSelection(draft().trackNames, sessionTracks_, exportCategories(), categorySourceMode(),
                                        folderInputs_, trackOutputs_);
}

// --- Tracks -------------------------------------------------------------------------------------

void ProToolsExportSessionViewModel::selectDraftTracks(const std::string& name, bool extendFromAnchor,
                                                       const std::optional<std::vector<std::string>>& order)
{
    // A plain click toggles one row and makes it the anchor. An extending click brings every row
    // between the anchor and the clicked one to the state the clicked row changes to.
    PrintDraft next = draft();
    const std::set<std::string> previous = next.trackNames;
    const bool wasSelected = previous.contains(name);
    std::set<std::string> edited = previous;
    std::optional<std::string> anchor = draftAnchor_;

    bool ranged = false;
    if (extendFromAnchor && anchor) {
        std::vector<std::string> rows;
        // The caller may pass the rows in the order it shows them; without that, the order of the
        // outline decides what lies between two rows.
        if (order) {
            rows = *order;
        } else {
            for (const ptk::Track& track : trackOutline()) {
                rows.push_back(track.name);
            }
        }
        const auto from = std::find(rows.begin(), rows.end(), *anchor);
        const auto to = std::find(rows.begin(), rows.end(), name);
        // If either end is not among the rows, the click falls through to a plain toggle, which
        // also sets a new anchor.
        if (from != rows.end() && to != rows.end()) {
            // The range runs in either direction and includes both ends: with rows A, B, C, D, the
            // anchor at D and a click on B, it covers B, C and D.
            const auto [low, high] = std::minmax(from, to);
            for (auto row = low; row != std::next(high); ++row) {
                if (wasSelected) {
                    edited.erase(*row);
                } else {
                    edited.insert(*row);
                }
            }
            // The anchor does not move after a range, so another extending click measures from the
            // same row again.
            ranged = true;
        }
    }
    if (!ranged) {
        if (wasSelected) {
            edited.erase(name);
        } else {
            edited.insert(name);
        }
        anchor = name;
    }

    // The cascade gets the selection before and after the click, along with the outline, since the
    // edited set alone does not show which rows have just changed.
    next.trackNames = cascadeFolderSelection(edited, previous, draftTrackOutline_);
    writeDraft(std::move(next));
    draftAnchor_ = std::move(anchor);
}

void ProToolsExportSessionViewModel::addDraftTracks(const std::vector<std::string>& names)
{
    PrintDraft next = draft();
    std::set<std::string> edited = next.trackNames;
    edited.insert(names.begin(), names.end());
    // The draft still holds the old selection at this point, because only the copy was edited, so
    // it can serve as the "before" side of the cascade.
    next.trackNames = cascadeFolderSelection(edited, draft().trackNames, draftTrackOutline_);
    writeDraft(std::move(next));
    draftAnchor_.reset();
}

void ProToolsExportSessionViewModel::removeDraftTracks(const std::set<std::string>& names)
{
    PrintDraft next = draft();
    // Names that are not selected have no effect on the difference, so the caller may pass more
    // than the draft holds.
    next.trackNames =
        cascadeFolderSelection(editorDraftMinus(next.trackNames, names), draft().trackNames, draftTrackOutline_);
    writeDraft(std::move(next));
    draftAnchor_.reset();
}

std::vector<ptk::Track> ProToolsExportSessionViewModel::trackOutline() const
{
    std::vector<ptk::Track> tracks;
    tracks.reserve(draftTrackOutline_.size());
    for (const TrackOutlineRow& row : draftTrackOutline_) {
        tracks.push_back(row.track);
    }
    return tracks;
}

// Counts the chosen names that have a row in the outline. With five chosen and two of them absent
// from the outline, the result is 3.
std::int64_t ProToolsExportSessionViewModel::selectedOutlineTrackCount() const
{
    std::set<std::string> shown;
    for (const TrackOutlineRow& row : draftTrackOutline_) {
        shown.insert(row.track.name);
    }
    const std::set<std::string>& chosen = draft().trackNames;
    return std::count_if(chosen.begin(), chosen.end(), [&](const std::string& name) { return shown.contains(name); });
}

// --- Pro Tools' selection -----------------------------------------------------------------------

QCoro::Task<std::optional<std::pair<std::string, std::string>>> ProToolsExportSessionViewModel::readProToolsSelection()
{
    // The client is taken once: a configuration meanwhile does not switch it under this read.
    ptk::PTSLClient* ptsl = deps_ ? deps_->ptsl : nullptr;
    if (!ptsl) {
        co_return std::nullopt;
    }

    std::exception_ptr failure;
    // A failure to connect is logged and ends the read. The two later calls only swallow their
    // errors, since the editor can go on without a selection.
    try {
        co_await ptsl->connect("Velto!", "Quenda");
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        editorDraftLogger().error("Print editor: reading the Pro Tools selection failed \u2014 ",
                                  sk::log::pub(sk::describe(failure)));
        co_return std::nullopt;
    }

    std::optional<ptk::SelectionRange> selection;
    try {
        selection = co_await ptsl->timelineSelection();
    } catch (...) {
        selection.reset(); // a failed read counts as no selection
    }
    try {
        co_await ptsl->detectHostVersion();
    } catch (...) {
        // The version probe only refreshes what the client knows of Pro Tools.
    }

    // Equal start and stop mean a bare cursor position, which is no range to print, and a missing
    // end is treated the same way.
    if (!selection || selection->first.empty() || selection->second.empty() || selection->first == selection->second) {
        co_return std::nullopt;
    }
    co_return std::make_pair(selection->first, selection->second);
}

} // namespace quenda

/*
 * Turns a flat track list into the depth-first rows of a folder tree, then answers searches and
 * selection changes from those rows. `buildTrackOutline` files tracks under lower-cased folder
 * names and lets `appendOutlineRows` recurse from each root. Each row keeps the names of
 * everything below it, so the later functions read `descendants` and need not walk the tree again.
 * No state is kept between calls: callers pass the rows back in, and results are new values.
 */
#include <Quenda2/exportmodel/TrackOutline.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>

#include <SystemKit/text/Text.h>

#include <QString>

#include <algorithm>

namespace quenda {

namespace {

bool outlineIsFolder(const ptk::Track& track)
{
    return track.type == ptk::TrackType::basicFolder || track.type == ptk::TrackType::routingFolder;
}

// Case and accents folded away, so that "e" finds "É": the text decomposed, its combining marks
// dropped, then case-folded.
QString outlineSearchFolded(std::string_view text)
{
    // "É" becomes "E" plus a combining accent, the accent is dropped and "e" remains. A letter
    // with no decomposition, such as "ø", stays as it is, so "o" does not find it.
    const QString decomposed =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) {
            kept.append(c);
        }
    }
    return kept.toCaseFolded();
}

} // namespace

std::vector<std::string> appendOutlineRows(const ptk::Track& track, std::int64_t depth, std::set<std::string>& reached,
                                           std::vector<TrackOutlineRow>& rows, const TrackOutlineChildren& children)
{
    const std::string key = sk::text::lowercased(track.name);
    // The name is marked before the recursion starts, so folders that contain each other cannot
    // recurse for ever.
    if (!reached.insert(key).second) {
        return {};
    }
    const std::size_t position = rows.size();
    rows.push_back(TrackOutlineRow{.track = track, .depth = depth});
    std::vector<std::string> descendants;
    if (const auto members = children.find(key); members != children.end()) {
        for (const ptk::Track& child : members->second) {
            // The child is named before it is known whether it gets a row. With "Kick" and "kick"
            // in one folder, both names are listed as descendants but only the first has a row.
            descendants.push_back(child.name);
            std::vector<std::string> below = appendOutlineRows(child, depth + 1, reached, rows, children);
            descendants.insert(descendants.end(), std::make_move_iterator(below.begin()),
                               std::make_move_iterator(below.end()));
        }
    }
    // The row is reached again by position: the recursion above grew the vector.
    rows[position].descendants = descendants;
    return descendants;
}

std::vector<TrackOutlineRow> buildTrackOutline(const std::vector<ptk::Track>& tracks)
{
    // Folder names are gathered in a pass of their own, since a track may stand in the list before
    // the folder that holds it.
    std::set<std::string> folderNames;
    for (const ptk::Track& track : tracks) {
        if (outlineIsFolder(track)) {
            folderNames.insert(sk::text::lowercased(track.name));
        }
    }
    TrackOutlineChildren children;
    std::vector<const ptk::Track*> roots;
    for (const ptk::Track& track : tracks) {
        const std::string parent = sk::text::lowercased(track.parent);
        // A track with parent "DRUMS" is filed under "drums" if such a folder exists. A folder
        // naming itself as parent is made a root; filed under itself, it would not be reached from
        // any root.
        if (!parent.empty() && folderNames.contains(parent) && parent != sk::text::lowercased(track.name)) {
            children[parent].push_back(track);
        } else {
            // These pointers refer to the caller's `tracks`, which stays unchanged while they are
            // in use.
            roots.push_back(&track);
        }
    }
    std::vector<TrackOutlineRow> rows;
    std::set<std::string> reached;
    for (const ptk::Track* root : roots) {
        appendOutlineRows(*root, 0, reached, rows, children);
    }
    // If A lies in B and B in A, neither is a root and neither has been reached yet. Both get a
    // row here at depth 0 with no descendants. The insert also skips names that already have a
    // row.
    for (const ptk::Track& track : tracks) {
        if (reached.insert(sk::text::lowercased(track.name)).second) {
            rows.push_back(TrackOutlineRow{.track = track, .depth = 0});
        }
    }
    return rows;
}

std::vector<ptk::Track> activeSessionTracks(const std::vector<ptk::Track>& tracks)
{
    // Holds exact names, so an inactive "Drums" with Kick inside removes "Drums" and "Kick", while
    // an active "kick" elsewhere stays.
    std::set<std::string> removed;
    for (const TrackOutlineRow& row : buildTrackOutline(tracks)) {
        if (row.track.isInactive) {
            removed.insert(row.track.name);
            removed.insert(row.descendants.begin(), row.descendants.end());
        }
    }
    // An inactive track whose name differs only in case from an earlier one has no row of its
    // own; it is still inactive and goes too.
    for (const ptk::Track& track : tracks) {
        if (track.isInactive) {
            removed.insert(track.name);
        }
    }
    std::vector<ptk::Track> kept;
    std::copy_if(tracks.begin(), tracks.end(), std::back_inserter(kept),
                 [&removed](const ptk::Track& track) { return !removed.contains(track.name); });
    return kept;
}

std::vector<TrackOutlineRow> rebuildDraftTrackOutline(const std::vector<TrackOutlineRow>& rows,
                                                      std::string_view searchText)
{
    const std::string trimmed = sk::text::trimmingWhitespaceAndNewlines(searchText);
    if (trimmed.empty()) {
        return rows;
    }
    const QString needle = outlineSearchFolded(trimmed);
    std::set<std::string> wanted;
    // First pass: a match brings its whole contents. With Kick and Snare in Drums, searching
    // "drum" wants all three.
    for (const TrackOutlineRow& row : rows) {
        if (outlineSearchFolded(row.track.name).contains(needle)) {
            wanted.insert(sk::text::lowercased(row.track.name));
            for (const std::string& name : row.descendants) {
                wanted.insert(sk::text::lowercased(name));
            }
        }
    }
    if (wanted.empty()) {
        return {};
    }
    // Second pass: adds the folders above a match, but not their other contents. Searching "kick"
    // adds Drums and leaves Snare out. As `descendants` spans all levels, outer folders are found
    // in this one pass.
    for (const TrackOutlineRow& row : rows) {
        if (outlineIsFolder(row.track)
            && std::any_of(row.descendants.begin(), row.descendants.end(), [&wanted](const std::string& name) {
                   return wanted.contains(sk::text::lowercased(name));
               })) {
            wanted.insert(sk::text::lowercased(row.track.name));
        }
    }
    std::vector<TrackOutlineRow> shown;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(shown), [&wanted](const TrackOutlineRow& row) {
        return wanted.contains(sk::text::lowercased(row.track.name));
    });
    return shown;
}

std::set<std::string> cascadeFolderSelection(const std::set<std::string>& selection,
                                             const std::set<std::string>& previous,
                                             const std::vector<TrackOutlineRow>& rows)
{
    // Ticks are judged from `selection` and `previous`, while changes go to `result`, so a name
    // added by one folder does not count as a tick on another. If Kick alone is unticked from
    // {Drums, Kick}, Drums is ticked in both sets and nothing cascades: the result is {Drums}.
    std::set<std::string> result = selection;
    for (const TrackOutlineRow& row : rows) {
        if (!outlineIsFolder(row.track) || row.descendants.empty()) {
            continue;
        }
        const bool tickedNow = selection.contains(row.track.name);
        const bool tickedBefore = previous.contains(row.track.name);
        if (tickedNow && !tickedBefore) {
            result.insert(row.descendants.begin(), row.descendants.end());
        } else if (tickedBefore && !tickedNow) {
            for (const std::string& name : row.descendants) {
                result.erase(name);
            }
        }
    }
    return result;
}

std::set<std::string> includeHiddenTracks(const std::set<std::string>& selection, const std::vector<ptk::Track>& tracks,
                                          const std::vector<TrackOutlineRow>& rows)
{
    std::set<std::string> hidden;
    // Without this flag, a session with hidden tracks only would count as fully selected, since
    // `everyVisibleSelected` starts true and no track would clear it.
    bool anyVisible = false;
    bool everyVisibleSelected = true;
    for (const ptk::Track& track : tracks) {
        if (track.isHidden) {
            hidden.insert(track.name);
        } else {
            anyVisible = true;
            // Folder tracks count here too: a visible folder left unticked means that not
            // everything visible is selected.
            everyVisibleSelected = everyVisibleSelected && selection.contains(track.name);
        }
    }
    if (hidden.empty()) {
        return selection;
    }
    std::set<std::string> result = selection;
    if (anyVisible && everyVisibleSelected) {
        result.insert(hidden.begin(), hidden.end());
        return result;
    }
    // With only part of the visible tracks selected, hidden tracks come in through ticked folders
    // alone. A hidden track outside them is not added.
    for (const TrackOutlineRow& row : rows) {
        if (outlineIsFolder(row.track) && selection.contains(row.track.name)) {
            for (const std::string& name : row.descendants) {
                if (hidden.contains(name)) {
                    result.insert(name);
                }
            }
        }
    }
    return result;
}

std::vector<ptk::Track> sessionTracksNamed(const std::vector<std::string>& names, const std::vector<ptk::Track>& tracks)
{
    // Repeated names collapse in the set, and a name without a track adds nothing. "KICK" brings
    // back both "Kick" and "kick" if the session has them.
    std::set<std::string> wanted;
    for (const std::string& name : names) {
        wanted.insert(sk::text::lowercased(name));
    }
    std::vector<ptk::Track> named;
    std::copy_if(tracks.begin(), tracks.end(), std::back_inserter(named),
                 [&wanted](const ptk::Track& track) { return wanted.contains(sk::text::lowercased(track.name)); });
    return named;
}

bool nameMatches(std::string_view name, std::string_view candidate)
{
    if (name.empty()) {
        return false;
    }
    // The candidate is the text being examined, and `name` is passed as a list of one. Swapping
    // them would change which side may carry the copy suffix.
    return ProToolsNameMatching::matchesIgnoringCopySuffix(candidate, {std::string(name)}).has_value();
}

bool nameMatches(std::string_view name, const RouteOutput& route)
{
    return nameMatches(name, std::string_view(route.name));
}

bool nameMatches(std::string_view name, const ptk::Track& track)
{
    return nameMatches(name, std::string_view(track.name));
}

} // namespace quenda

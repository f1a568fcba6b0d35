/*
 * Sorts a print's tracks into named, coloured category groups and then turns those groups into
 * nested variant maps for the panel. The map keys are the names the panel reads, so renaming one
 * here breaks its reader.
 */
#include <Quenda2/export/PrintRowTracks.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/settings/RecognizedCategory.h>

#include <QVariantMap>

#include <algorithm>

namespace quenda::exportscreens::printrow {

std::vector<TrackGroup> trackGroups(const Print& print)
{
    // Two parallel lists, with members[i] holding the tracks of keys[i]. The linear search keeps
    // first-seen order, which a map sorted by key would lose: categories "drums", "", "drums" give
    // "drums" with two tracks, then "unclassified" with one.
    std::vector<std::string> keys;
    std::vector<std::vector<ptk::Track>> members;
    for (const ptk::Track& track : ProToolsNameMatching::withoutFolders(print.tracks)) {
        const std::string key = track.category.empty() ? std::string("unclassified") : track.category;
        const auto found = std::find(keys.begin(), keys.end(), key);
        if (found == keys.end()) {
            keys.push_back(key);
            members.push_back({track});
        } else {
            members[static_cast<std::size_t>(found - keys.begin())].push_back(track);
        }
    }
    std::vector<TrackGroup> groups;
    groups.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The track lists are moved out, so members must not be read after this loop.
        groups.push_back(TrackGroup{RecognizedCategory::displayName(keys[i]), RecognizedCategory::color(keys[i]),
                                    std::move(members[i])});
    }
    return groups;
}

QColor trackDotColor(std::uint32_t value)
{
    // For example 0x00336699 gives red 51, green 102 and blue 153.
    return QColor(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>(value & 0xFF));
}

QVariantList trackGroupsForPanel(const std::vector<TrackGroup>& groups)
{
    QVariantList result;
    for (const TrackGroup& group : groups) {
        QVariantList tracks;
        for (const ptk::Track& track : group.tracks) {
            tracks.push_back(QVariantMap{{QStringLiteral("name"), QString::fromStdString(track.name)},
                                         {QStringLiteral("color"), trackDotColor(track.color)}});
        }
        // Here the top byte of the group colour counts as alpha, unlike the track colours above,
        // so a group colour without it would be transparent.
        result.push_back(QVariantMap{
            {QStringLiteral("name"), QString::fromStdString(group.name)},
            {QStringLiteral("color"), QColor::fromRgba(group.color)},
            {QStringLiteral("countText"), QStringLiteral("· ") + QString::number(group.tracks.size())},
            {QStringLiteral("tracks"), tracks},
        });
    }
    return result;
}

} // namespace quenda::exportscreens::printrow

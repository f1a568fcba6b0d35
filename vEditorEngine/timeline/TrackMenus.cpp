/*
 * Builds the two track menus as plain lists of items from a snapshot of inputs, along with a few
 * labels. Both builders go through menuItem for the common fields, then set the check mark,
 * submenu, argument or destructive flag where needed. Items are appended in display order with
 * rising section numbers.
 */
#include <vEditorEngine/timeline/TrackMenus.h>

#include <vEditorEngine/timeline/TrackHeaderRules.h>

namespace ve {

namespace {
MenuItem menuItem(MenuItem::Command command, std::string title, int section, bool enabled = true)
{
    // The values follow the order of MenuItem's members, so a member added or moved there must be
    // matched here.
    MenuItem item{command, std::move(title), section, enabled, false, false, {}, 0};
    return item;
}
} // namespace

std::string trackHeaderMenuTitle(const Track& track) { return track.name; }

std::vector<MenuItem> trackHeaderMenu(const TrackMenuInputs& inputs)
{
    using Command = MenuItem::Command;
    std::vector<MenuItem> items;
    if (inputs.track == nullptr) {
        return items;
    }
    // With 3 tracks selected, a selected header offers "Move 3 Tracks Up"; an unselected one
    // offers "Move Track Up".
    const std::int64_t n = trackMenuSubjectCount(inputs.isSelected, inputs.selectedCount);
    const std::string subject = n == 1 ? "Track" : std::to_string(n) + " Tracks";

    if (inputs.offersBatchRename && n > 1) {
        items.push_back(menuItem(Command::renameTracks, "Rename Tracks…", 0));
    } else {
        items.push_back(menuItem(Command::renameTrack, "Rename Track", 0));
    }
    // Disabled only at exactly 0 dB.
    items.push_back(menuItem(Command::resetFader, "Reset Fader to 0.0 dB", 1, inputs.faderDB != 0));
    for (std::size_t i = 0; i < inputs.categories.size(); ++i) {
        const TrackCategory& category = inputs.categories[i];
        MenuItem item = menuItem(Command::setCategory, category.name, 2);
        item.checked = category == inputs.track->category;
        item.submenu = "Category";
        // The argument is a position in inputs.categories, so whoever handles the command must
        // look it up in a list of the same order.
        item.argument = static_cast<std::int64_t>(i);
        items.push_back(item);
    }
    // Looks at the index of the track under the menu, even when the title names several. Moving
    // down stays enabled, as the inputs carry no track count.
    items.push_back(menuItem(Command::moveUp, "Move " + subject + " Up", 2, inputs.track->index != 0));
    items.push_back(menuItem(Command::moveDown, "Move " + subject + " Down", 2));
    for (std::size_t i = 0; i < inputs.actionTitles.size(); ++i) {
        MenuItem item = menuItem(Command::customAction, inputs.actionTitles[i], 3);
        item.argument = static_cast<std::int64_t>(i);
        items.push_back(item);
    }
    MenuItem remove = menuItem(Command::removeTrack, "Remove Track", 4);
    remove.destructive = true;
    items.push_back(remove);
    return items;
}

std::vector<MenuItem> trackListMenu(const TrackListHeaderInputs& inputs)
{
    using Command = MenuItem::Command;
    std::vector<MenuItem> items;
    if (inputs.offersAdd) {
        items.push_back(menuItem(Command::addAudioFiles, "Add Audio Files…", 0));
    }
    // Listed even without a selection, but then disabled and titled in the singular.
    MenuItem remove = menuItem(Command::removeSelectedTracks,
                    inputs.selectedTrackCount <= 1 ? "Remove Selected Track" : "Remove Selected Tracks", 1,
                    inputs.selectedTrackCount != 0);
    remove.destructive = true;
    items.push_back(remove);
    items.push_back(menuItem(Command::clearAllMutes, "Clear All Mutes", 2, inputs.hasAnyMute));
    items.push_back(menuItem(Command::clearAllSolos, "Clear All Solos", 2, inputs.hasAnySolo));
    return items;
}

std::string trackListAccessibilityLabel(std::int64_t trackCount)
{
    if (trackCount == 1) {
        return "Track list, 1 track";
    }
    return "Track list, " + std::to_string(trackCount) + " tracks";
}

std::string channelBadgeLabel(std::int64_t channelCount)
{
    if (channelCount <= 0) {
        return {};
    }
    // Every count above one reads "Stereo", so 6 channels do too.
    return channelCount > 1 ? "Stereo" : "Mono";
}

} // namespace ve

#pragma once

// The items of the track header's context menu and of the track list's corner menu: their titles,
// sections and enabled states, from the header's or the list's current inputs. The views show
// them and send the chosen command back.

#include <vEditorEngine/document/Track.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ve {

struct MenuItem {
    enum class Command {
        // Track header
        renameTrack,
        renameTracks,
        resetFader,
        setCategory, // argument: the category's position
        moveUp,
        moveDown,
        customAction, // argument: the action's position
        removeTrack,
        // Track list
        addAudioFiles,
        removeSelectedTracks,
        clearAllMutes,
        clearAllSolos,
    };
    Command command;
    std::string title;
    int section = 0;
    bool enabled = true;
    bool destructive = false;
    bool checked = false;
    std::string submenu; // "Category" for the category items
    std::int64_t argument = 0;

    bool operator==(const MenuItem&) const = default;
};

struct TrackMenuInputs {
    const Track* track = nullptr;
    bool isSelected = false;
    std::size_t selectedCount = 0;
    float faderDB = 0;
    std::vector<TrackCategory> categories;
    std::vector<std::string> actionTitles;
    bool offersBatchRename = false;
};
std::vector<MenuItem> trackHeaderMenu(const TrackMenuInputs& inputs);
std::string trackHeaderMenuTitle(const Track& track); // the first section's header

struct TrackListHeaderInputs {
    std::int64_t trackCount = 0;
    std::int64_t selectedTrackCount = 0;
    bool hasAnyMute = false;
    bool hasAnySolo = false;
    bool offersAdd = false;
};
std::vector<MenuItem> trackListMenu(const TrackListHeaderInputs& inputs);
std::string trackListAccessibilityLabel(std::int64_t trackCount); // "Track list, 1 track"

// "Stereo" or "Mono"; none without a channel count.
std::string channelBadgeLabel(std::int64_t channelCount);

} // namespace ve

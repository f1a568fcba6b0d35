#pragma once

#include <ProToolsSimulator/ui/SessionWindows.h>
#include <ProToolsSimulator/ui/TrackContextMenu.h>
#include <ProToolsSimulator/ui/internal/StoredTree.h>

#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/time/Clock.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

class ProTools;
class ProToolsInterface;
struct Session;

namespace trackmenu {
// The tracks the Edit window shows, in its order.
struct ShownTrack {
    std::string id;
    std::string name;
    bool selected = false;
};
std::vector<ShownTrack> shownTracks(ProTools& proTools);
// The "Track name" pop-up of a track's Edit window header.
std::optional<sk::ax::ElementId> trackNamePopUp(ProToolsInterface& ui, const std::string& trackName);
} // namespace trackmenu

// What a preset file asks of a track.
struct TrackPreset {
    std::optional<std::string> output;
    std::optional<std::uint32_t> argb;
    std::vector<std::string> plugIns;
};
// None when the file cannot be read or is not a preset.
std::optional<TrackPreset> readTrackPreset(const std::filesystem::path& file);
// Applies it to the tracks; the names of the plug-ins left out as unknown, once each.
std::vector<std::string> applyTrackPreset(Session& session, const TrackPreset& preset,
                                          const std::vector<std::string>& trackIds);

// One interface's track context menu and its submenus, under one lock. The interface's key and
// mouse handlers and the pop-ups' AXShowMenu call in with no interface lock held; it takes the
// interface's and ProTools' locks only beneath its own, and they never call back into it.
class TrackContextMenuState final : public std::enable_shared_from_this<TrackContextMenuState> {
public:
    explicit TrackContextMenuState(ProToolsInterface& ui);

    void setSwitches(TrackContextMenuSwitches switches);
    // Gives every "Track name" pop-up of the Edit window its AXShowMenu.
    void attachToPopUps();

    void showMenu(sk::ax::ElementId popUp);
    bool key(const sk::PostedEvent& event);
    bool mouse(const sk::PostedEvent& event, sk::ax::ElementId window);

    struct Entry {
        // moveTo: "Move to"; destination: one of its entries, "Top" or a folder track.
        enum class Kind { plain, recall, folder, preset, moveTo, destination };
        std::string title;
        Kind kind = Kind::plain;
        std::filesystem::path path; // folder or preset file
        sk::ax::ElementId element = 0;
        WindowFrame frame;
        std::string folderId; // a destination's folder track; empty for "Top"
    };
    struct Level {
        sk::ax::ElementId window = 0; // the menu window, or the entry's AXWindow child
        bool ownWindow = true;        // an application window of its own
        WindowFrame frame;
        std::vector<Entry> entries;
        std::optional<std::size_t> highlight;
    };

private:
    // Everything below runs under mutex_.
    std::optional<std::string> trackOfPopUpLocked(sk::ax::ElementId popUp, sk::ax::Point* centre) const;
    bool openLocked(const std::string& trackId, sk::ax::Point at);
    bool openLevelLocked(std::vector<Entry> entries, WindowFrame frame, std::optional<sk::ax::ElementId> parentEntry);
    void openSubmenuLocked();
    void closeLevelLocked();
    void closeAllLocked();
    void forgetGoneLocked();
    void showHighlightLocked(Level& level);
    void typeLocked(const std::string& text);
    void chooseLocked();
    void noticeLocked(TrackContextMenuSwitches::Notice notice, std::optional<int> count);
    std::vector<Entry> folderEntriesLocked(const std::filesystem::path& folder) const;
    // "Move to": its submenu's entries, and a chosen one carried out on the menu's tracks.
    std::vector<Entry> moveToEntriesLocked() const;
    void moveToLocked(const Entry& destination);
    // The tracks a choice acts on: the selected ones when the menu's track is among them, else
    // the menu's track alone.
    std::vector<std::string> chosenTrackIdsLocked() const;

    ProToolsInterface& ui_;
    ProTools& proTools_; // reached only while the interface runs
    mutable std::mutex mutex_;
    TrackContextMenuSwitches switches_;
    int keysLeft_ = -1;          // before the taking notice opens; -1: none will
    int focusKeysLeft_ = -1;     // before another application takes the focus; -1: none will
    bool arrowRepeated_ = false; // the first arrow's repeat has happened
    std::vector<Level> levels_;  // the context menu first
    std::string trackId_;
    std::string typed_;
    sk::MonotonicInstant lastTyped_{};
};

} // namespace ptsim

#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

namespace ptsim {

// How a track header's Audio IO section lists its pop-ups. Pro Tools places the input above the
// output, but does not always list them in that order, and some headers show the output alone.
enum class AudioIOLayout { inputFirst, outputListedFirst, outputOnly };

// How the Track menu spells its delete command, if it has one at all.
enum class DeleteMenuItem { plain, ellipsis, threeDots, none };

// "Delete", "Delete…", "Delete..."; empty for none.
std::string deleteMenuTitle(DeleteMenuItem item);

// What the Edit and Mix windows do beyond what the session says: the quirks of real windows
// that the automation must get through, set by tests.
struct EditWindowSwitches {
    AudioIOLayout audioIO = AudioIOLayout::inputFirst;
    // Shown by the Main Counter in place of the session's insertion point.
    std::optional<std::string> mainCounter;
    // AXRaise fails as unsupported; writes of AXMain fail.
    bool raiseRefused = false;
    bool mainRefused = false;
    // The output pop-ups show the track's output between these (blanks, " <", a mark that is not
    // ASCII), as some Pro Tools versions decorate it.
    std::string outputShownPrefix;
    std::string outputShownSuffix;
    // Track name -> the text its input pop-up shows in place of its input (a misread control, an
    // empty or one-character text).
    std::map<std::string, std::string> inputShown;
    // Tracks whose Edit window header is drawn without its "Track name" pop-up.
    std::set<std::string> nameControlMissing;
    // The Edit window's "Track name" pop-ups are still moving for this many AXPosition readings
    // after each placing of the headers (any change to the session or the scroll places them):
    // each of those readings is one point above the one before it, ending one point below the
    // resting place; later readings give the resting place. 0: at rest at once.
    int nameControlSettlesAfterReadings = 0;
    // Track name -> where its pan sliders stop short of an end: moving right they go no further
    // than a positive value, moving left no further than a negative one. Actions that do not move
    // them still succeed.
    std::map<std::string, int> panStopsAt;
    // Tracks whose pan sliders' AXValue cannot be read.
    std::set<std::string> panUnreadable;
    // Tracks whose pan sliders refuse AXIncrement and AXDecrement (as actions they do not support).
    std::set<std::string> panActionsRefused;
};

} // namespace ptsim

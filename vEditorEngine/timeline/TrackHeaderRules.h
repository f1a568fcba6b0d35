#pragma once

// The rules of a track header: which rows a row height shows and how they are spaced, the fader's
// travel, the typed dB field, renaming in place, the click and reorder drag, and its help texts.
// The header changes the document only through the engine; these say what to ask of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ve {

namespace TrackHeaderLayout {
inline constexpr double categoryRowHeight = 58;
inline constexpr double faderRowHeight = 76;
bool showsCategoryRow(double rowHeight);
bool showsFaderRow(double rowHeight);
double spacing(double rowHeight);      // (h − 58) / 2.5 within 4 … 16
double stripPadding(double rowHeight); // h / 7 within 3 … 14
} // namespace TrackHeaderLayout

namespace TrackHeaderFader {
// The slider's value for a level (0 at the floor, 1 at +12 dB); a level that is no number is 0.
float position(float dB);
// The level a slider position asks for; none for a position that is no number.
std::optional<float> decibels(float position);
} // namespace TrackHeaderFader

// A name a header may apply: not empty after trimming and free of control characters (a pasted
// line break or tab), which would otherwise travel on into the Pro Tools session.
bool isApplicableTrackName(std::string_view name);

// The name field and the dB field of one header.
class TrackHeaderEditing {
public:
    bool isEditingName() const { return isEditingName_; }
    const std::string& draftName() const { return draftName_; }
    void setDraftName(std::string name) { draftName_ = std::move(name); }
    void beginRename(const std::string& currentName);
    // Return, loss of focus, deselection: editing ends; the name to apply, if any.
    std::optional<std::string> commitRename();
    void cancelRename() { isEditingName_ = false; } // Escape

    struct FaderCommit {
        std::optional<float> level; // to set
        bool keepsFocus = false;
    };
    const std::string& faderDraft() const { return faderDraft_; }
    void setFaderDraft(std::string text) { faderDraft_ = std::move(text); }
    // Return or loss of focus: a parsed level is set and shown; anything else restores the level.
    FaderCommit commitFaderDraft(float currentDB);
    void showLevel(float dB); // gaining focus, Escape, a new level while unfocused, a slider drag

private:
    bool isEditingName_ = false;
    std::string draftName_;
    std::string faderDraft_;
};

// The press on a header: a click below 6 pt, a reorder by whole rows once armed.
class TrackHeaderDrag {
public:
    static constexpr double armThreshold = 6;

    // The vertical distance to report while armed; none below the threshold.
    std::optional<double> changed(double dx, double dy);
    double offset() const { return offset_; }
    bool isArmed() const { return isArmed_; }

    struct Release {
        bool isClick = false;
        std::int64_t rows = 0; // to move by, when armed
    };
    // The end of the gesture; the state returns to rest.
    Release ended(double dy, double rowHeight);

private:
    bool isArmed_ = false;
    double offset_ = 0;
};

enum class HeaderClick { select, toggle, extend };
HeaderClick headerClick(bool command, bool shift); // ⌘ wins over ⇧

std::string trackHeaderDragHelp(bool isSelected, std::size_t selectedCount);
std::int64_t trackMenuSubjectCount(bool isSelected, std::size_t selectedCount);

} // namespace ve

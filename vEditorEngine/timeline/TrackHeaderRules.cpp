/*
 * Decides what a track header shows and what its gestures and fields ask for. The layout and fader
 * functions are stateless, while TrackHeaderEditing holds the drafts being typed and
 * TrackHeaderDrag holds one press. Commits and releases return a request for the caller to carry
 * out; nothing here changes a track.
 */
#include <vEditorEngine/timeline/TrackHeaderRules.h>

#include <vEditorEngine/audio/FaderLevel.h>

#include <QString>

#include <algorithm>
#include <cmath>

namespace ve {

bool TrackHeaderLayout::showsCategoryRow(double rowHeight) { return rowHeight >= categoryRowHeight; }

bool TrackHeaderLayout::showsFaderRow(double rowHeight) { return rowHeight >= faderRowHeight; }

double TrackHeaderLayout::spacing(double rowHeight)
{
    // NaN is handled apart because std::clamp would return it. A row 88 high gives 30 / 2.5 = 12.
    return std::isnan(rowHeight) ? 4 : std::clamp((rowHeight - categoryRowHeight) / 2.5, 4.0, 16.0);
}

double TrackHeaderLayout::stripPadding(double rowHeight)
{
    return std::isnan(rowHeight) ? 3 : std::clamp(rowHeight / 7, 3.0, 14.0);
}

float TrackHeaderFader::position(float dB) { return std::isnan(dB) ? 0.0F : FaderLevel::positionForDecibels(dB); }

std::optional<float> TrackHeaderFader::decibels(float position)
{
    if (std::isnan(position)) {
        return std::nullopt;
    }
    return FaderLevel::decibelsForPosition(position);
}

bool isApplicableTrackName(std::string_view name)
{
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (text.trimmed().isEmpty()) {
        return false;
    }
    // Looks at the untrimmed text, so a name with a trailing line break is refused, not shortened.
    // The two separator categories catch Unicode line and paragraph separators, which are not
    // control characters.
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line ||
               category == QChar::Separator_Paragraph;
    });
}

void TrackHeaderEditing::beginRename(const std::string& currentName)
{
    draftName_ = currentName;
    isEditingName_ = true;
}

std::optional<std::string> TrackHeaderEditing::commitRename()
{
    // Return followed by loss of focus commits twice; the second call finds editing over and
    // yields no name.
    if (!isEditingName_) {
        return std::nullopt;
    }
    isEditingName_ = false;
    if (!isApplicableTrackName(draftName_)) {
        return std::nullopt;
    }
    return draftName_;
}

TrackHeaderEditing::FaderCommit TrackHeaderEditing::commitFaderDraft(float currentDB)
{
    const std::optional<float> level = FaderLevel::parse(faderDraft_);
    if (!level) {
        showLevel(currentDB);
        return {std::nullopt, false};
    }
    // The field is rewritten from the parsed number, so what was typed gives way to the standard
    // text for that level.
    showLevel(*level);
    return {level, true};
}

void TrackHeaderEditing::showLevel(float dB) { faderDraft_ = FaderLevel::displayText(dB); }

std::optional<double> TrackHeaderDrag::changed(double dx, double dy)
{
    // Either direction can arm the drag, though only dy is reported. Once armed it stays so, even
    // back under the threshold.
    if (!isArmed_ && !(std::max(std::abs(dx), std::abs(dy)) >= armThreshold)) {
        offset_ = 0;
        return std::nullopt;
    }
    isArmed_ = true;
    offset_ = std::isfinite(dy) ? dy : 0;
    return offset_;
}

TrackHeaderDrag::Release TrackHeaderDrag::ended(double dy, double rowHeight)
{
    Release release;
    if (!isArmed_) {
        // A drag that was armed and came back is not a click; it ends with 0 rows.
        release.isClick = true;
    } else if (rowHeight > 0 && std::isfinite(dy / rowHeight)) {
        // Rounds to the nearest row: 130 over rows of 80 is 1.625 and moves 2, while -30 moves
        // none. The clamp keeps the cast in range.
        release.rows = static_cast<std::int64_t>(std::clamp(std::round(dy / rowHeight), -1e15, 1e15));
    }
    isArmed_ = false;
    offset_ = 0;
    return release;
}

HeaderClick headerClick(bool command, bool shift)
{
    if (command) {
        return HeaderClick::toggle;
    }
    return shift ? HeaderClick::extend : HeaderClick::select;
}

std::string trackHeaderDragHelp(bool isSelected, std::size_t selectedCount)
{
    if (isSelected && selectedCount > 1) {
        return "Drag to move the " + std::to_string(selectedCount) + " selected tracks together";
    }
    return "Drag up or down to reorder. Select several tracks (Ctrl-click / Shift-click) to move them together.";
}

std::int64_t trackMenuSubjectCount(bool isSelected, std::size_t selectedCount)
{
    // A header outside the selection stands for itself alone, however many tracks are selected.
    if (!isSelected || selectedCount <= 1) {
        return 1;
    }
    return static_cast<std::int64_t>(selectedCount);
}

} // namespace ve

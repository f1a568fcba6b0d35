// The texts of the timecode and bars-and-beats entry fields. Whatever reads is in range, is
// written back in the canonical form and reads again to the same value; the scan of a paste
// finds a value in range, the whole text's own when that reads; a cell's value is always in
// its component's range.

#include "FuzzSupport.h"

#include <Quenda2/ui/EntryFieldText.h>

#include <cstdlib>

using namespace quenda::fuzz;
using namespace quenda::ui;

namespace {

// Aborting, unlike assert, also works in a build with NDEBUG, and it ends the process so that the
// fuzzing engine keeps the input that broke the rule.
void requireEntryText(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

// Both ends belong to the range.
bool inRange(int value, ComponentRange range)
{
    return value >= range.lowest && value <= range.highest;
}

// Takes values from the strict parse and from the paste scan alike, so both are held to the same
// rules.
void checkTimecode(const TimecodeValue& value)
{
    requireEntryText(inRange(value.hours, componentRange(TimecodeComponent::hours)));
    requireEntryText(inRange(value.minutes, componentRange(TimecodeComponent::minutes)));
    requireEntryText(inRange(value.seconds, componentRange(TimecodeComponent::seconds)));
    requireEntryText(inRange(value.frames, componentRange(TimecodeComponent::frames)));
    const std::string text = TimecodeFieldText::format(value);
    // Four components of two characters take 8 of the 11, which leaves three for the separators
    // between them.
    requireEntryText(text.size() == 11);
    // parse gives an optional, and an empty one equals no value, so a refusal of the formatted
    // text aborts here too.
    requireEntryText(TimecodeFieldText::parse(text) == value);
    for (const std::string& cell : TimecodeFieldText::cellTexts(value)) {
        requireEntryText(cell.size() == 2 && parseDigits(cell).has_value());
    }
}

void checkBarsBeats(const BarsBeatsValue& value)
{
    requireEntryText(inRange(value.bar, componentRange(BarsBeatsComponent::bar)));
    requireEntryText(inRange(value.beat, componentRange(BarsBeatsComponent::beat)));
    requireEntryText(inRange(value.ticks, componentRange(BarsBeatsComponent::ticks)));
    const std::string text = BarsBeatsFieldText::format(value);
    // No width is required of this text or its cells, unlike the timecode's: it only has to read
    // back.
    requireEntryText(BarsBeatsFieldText::parse(text) == value);
    for (const std::string& cell : BarsBeatsFieldText::cellTexts(value)) {
        requireEntryText(parseDigits(cell).has_value());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A view into the engine's buffer, with no terminating zero; it may be empty, and every check
    // below still runs.
    const std::string_view text = textOf(data, size);

    const std::optional<TimecodeValue> timecode = TimecodeFieldText::parse(text);
    if (timecode) {
        checkTimecode(*timecode);
    }
    // Scanned even when the strict parse refused the text, since a value may stand at its end.
    const std::optional<TimecodeValue> pastedTimecode = TimecodeFieldText::firstReadingTail(text);
    if (pastedTimecode) {
        checkTimecode(*pastedTimecode);
    }
    // Holds trivially when the whole text does not read; when it does, an empty scan result fails
    // as well as a different value.
    requireEntryText(!timecode || pastedTimecode == timecode);

    const std::optional<BarsBeatsValue> position = BarsBeatsFieldText::parse(text);
    if (position) {
        checkBarsBeats(*position);
    }
    const std::optional<BarsBeatsValue> pastedPosition = BarsBeatsFieldText::firstReadingTail(text);
    if (pastedPosition) {
        checkBarsBeats(*pastedPosition);
    }
    requireEntryText(!position || pastedPosition == position);

    // Refusing the text is fine; a negative number is not.
    if (const std::optional<std::int64_t> digits = parseDigits(text)) {
        requireEntryText(*digits >= 0);
    }
    // cellValue has no way to refuse, so empty, non-numeric or overlong text must still end up
    // within the range passed in.
    for (const TimecodeComponent component : allTimecodeComponents) {
        requireEntryText(inRange(cellValue(text, componentRange(component)), componentRange(component)));
    }
    for (const BarsBeatsComponent component : allBarsBeatsComponents) {
        requireEntryText(inRange(cellValue(text, componentRange(component)), componentRange(component)));
    }
    return 0;
}

/*
 * Supplies the timecode half of an entry field whose general behaviour is in EntryFieldModel. Text
 * and pastes go through TimecodeFieldText and come out as four cell texts plus a drop-frame flag,
 * and formatCells turns the cells back into one text. Typing enters by applyTyped, which stores
 * the digits, commits them and moves to the next cell.
 */
#include "TimecodeField.h"

namespace quenda::ui {

namespace {

std::optional<EntryFieldReading> timecodeReading(const std::optional<TimecodeValue>& value)
{
    // Text that does not parse stays an empty result, so it never turns into a reading of empty
    // cells.
    if (!value) {
        return std::nullopt;
    }
    const std::array<std::string, 4> texts = TimecodeFieldText::cellTexts(*value);
    return EntryFieldReading{{texts.begin(), texts.end()}, value->dropFrame};
}

QString fromSpokenName(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

TimecodeFieldModel::TimecodeFieldModel(QObject* parent) : EntryFieldModel(4, parent) {}

TimecodeFieldModel::TimecodeFieldModel(const QString& label, const QString& text, QObject* parent)
    : TimecodeFieldModel(parent)
{
    setLabel(label);
    setText(text);
}

QList<qreal> TimecodeFieldModel::cellWidths() const
{
    return {cellWidth(), cellWidth(), cellWidth(), cellWidth()};
}

QStringList TimecodeFieldModel::separators() const
{
    // Drop-frame shows only in the last separator, the one before the frames: 01:02:03;04 against
    // 01:02:03:04.
    return {QStringLiteral(":"), QStringLiteral(":"), dropFrame() ? QStringLiteral(";") : QStringLiteral(":")};
}

qreal TimecodeFieldModel::rawFieldMaximumWidth() const
{
    // The four cells take 4 * 33 = 132, and the three separators come on top.
    return 4 * cellWidth() + 3 * separatorWidth();
}

std::optional<EntryFieldReading> TimecodeFieldModel::read(std::string_view text) const
{
    return timecodeReading(TimecodeFieldText::parse(text));
}

bool TimecodeFieldModel::isPaste(std::string_view cellText) const
{
    return TimecodeFieldText::isPaste(cellText);
}

std::optional<EntryFieldReading> TimecodeFieldModel::readPaste(std::string_view cellText) const
{
    return timecodeReading(TimecodeFieldText::firstReadingTail(cellText));
}

QString TimecodeFieldModel::formatCells() const
{
    std::array<int, 4> values{};
    for (const TimecodeComponent component : allTimecodeComponents) {
        const int index = static_cast<int>(component);
        // The enumerator's value picks both the cell and the slot, so the values must stay within
        // 0 to 3.
        values[index] = cellValue(cells()[index].toStdString(), componentRange(component));
    }
    return QString::fromStdString(TimecodeFieldText::format(values[0], values[1], values[2], values[3], dropFrame()));
}

QString TimecodeFieldModel::spokenName(int component) const
{
    const std::optional<TimecodeComponent> named = timecodeComponent(component);
    // A number that matches no component gives an empty name.
    return named ? fromSpokenName(quenda::ui::spokenName(*named)) : QString();
}

void TimecodeFieldModel::applyTyped(int component, const QString& newText, const QString& digits)
{
    // The digits are stored before the commit because formatCells reads the stored cells. "1a"
    // reduced to "1" stops after this step, while "12" in the hours commits and moves to the
    // minutes.
    setCellText(component, digits);
    if (digits != newText) {
        return; // characters were dropped: the cell shows its digits, nothing is written
    }
    commit();
    // Two digits fill hours, minutes and seconds, so the next cell takes the typing.
    if (digits.size() == 2 && component < static_cast<int>(TimecodeComponent::frames)) {
        jumpTo(component + 1);
    }
}

} // namespace quenda::ui

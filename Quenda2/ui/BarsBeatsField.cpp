/*
 * Fits a three-cell entry field to bars, beats and ticks. Whole texts and pastes are parsed by
 * BarsBeatsFieldText and come back as one text per cell, while formatCells goes the other way and
 * joins the cells into one text. Typing goes through applyTyped, which stores the digits, commits
 * them and may move on to the next cell.
 */
#include "BarsBeatsField.h"

namespace quenda::ui {

namespace {

// An unreadable text stays nullopt, so callers can tell it from a reading.
std::optional<EntryFieldReading> barsBeatsReading(const std::optional<BarsBeatsValue>& value)
{
    if (!value) {
        return std::nullopt;
    }
    const std::array<std::string, 3> texts = BarsBeatsFieldText::cellTexts(*value);
    return EntryFieldReading{{texts.begin(), texts.end()}, false};
}

} // namespace

BarsBeatsFieldModel::BarsBeatsFieldModel(QObject* parent) : EntryFieldModel(3, parent) {}

BarsBeatsFieldModel::BarsBeatsFieldModel(const QString& label, const QString& text, QObject* parent)
    : BarsBeatsFieldModel(parent)
{
    setLabel(label);
    setText(text);
}

QList<qreal> BarsBeatsFieldModel::cellWidths() const
{
    QList<qreal> widths;
    for (const BarsBeatsComponent component : allBarsBeatsComponents) {
        widths.append(cellWidth(component));
    }
    return widths;
}

qreal BarsBeatsFieldModel::rawFieldMaximumWidth() const
{
    // Three cells have two separators between them: widths of 30, 20 and 40 with separators of 5
    // add up to 100.
    qreal width = 2 * separatorWidth();
    for (const BarsBeatsComponent component : allBarsBeatsComponents) {
        width += cellWidth(component);
    }
    return width;
}

std::optional<EntryFieldReading> BarsBeatsFieldModel::read(std::string_view text) const
{
    return barsBeatsReading(BarsBeatsFieldText::parse(text));
}

bool BarsBeatsFieldModel::isPaste(std::string_view cellText) const
{
    return BarsBeatsFieldText::isPaste(cellText);
}

std::optional<EntryFieldReading> BarsBeatsFieldModel::readPaste(std::string_view cellText) const
{
    return barsBeatsReading(BarsBeatsFieldText::firstReadingTail(cellText));
}

QString BarsBeatsFieldModel::formatCells() const
{
    std::array<int, 3> values{};
    for (const BarsBeatsComponent component : allBarsBeatsComponents) {
        // The enumerator's value doubles as the cell index, so it must stay within 0 to 2.
        const int index = static_cast<int>(component);
        values[index] = cellValue(cells()[index].toStdString(), componentRange(component));
    }
    return QString::fromStdString(BarsBeatsFieldText::format(values[0], values[1], values[2]));
}

QString BarsBeatsFieldModel::spokenName(int component) const
{
    const std::optional<BarsBeatsComponent> named = barsBeatsComponent(component);
    if (!named) {
        return {};
    }
    // Qualified because the member of the same name hides the free function.
    const std::string_view name = quenda::ui::spokenName(*named);
    // A string_view need not end in a null character, so its size is passed along.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void BarsBeatsFieldModel::applyTyped(int component, const QString& newText, const QString& digits)
{
    // The index is used unchecked, unlike in spokenName, so callers must pass a valid cell.
    const BarsBeatsComponent named = allBarsBeatsComponents[component];
    if (newText.endsWith(QLatin1Char('|'))) {
        // "|" typed at the end closes the cell, as a separator would: on to the next one.
        setCellText(component, digits); // the "|" itself is not a digit
        commit();
        // Typing "12|" in the first cell stores 12, commits and jumps to cell 1; ticks has no next
        // cell, so it only commits.
        if (named != BarsBeatsComponent::ticks) {
            jumpTo(component + 1);
        }
        return;
    }
    // Keeps the leading digits and drops those typed beyond the cell's limit.
    setCellText(component, digits.left(digitsKept(named)));
    commit();
}

} // namespace quenda::ui

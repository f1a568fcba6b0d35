/*
 * Keeps a text and a row of cells in step in both directions. A text set from outside goes through
 * syncFromText, which reads it into the cells or turns on the raw field. An edit goes through
 * setCell, which takes a paste itself and hands typed digits to the subclass, while commit writes
 * the cells back to the text. lastWritten_ separates the two directions: a text that commit
 * produced is not read into the cells again.
 */
#include "EntryFieldModel.h"

#include "EntryFieldText.h"

#include <Quenda2/model/TextRules.h>

#include <algorithm>

namespace quenda::ui {

namespace {

std::string entryFieldUtf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

EntryFieldModel::EntryFieldModel(int cellCount, QObject* parent) : QObject(parent)
{
    // The number of cells is fixed here: cellCount() is the size of this list, and later code
    // replaces entries without adding or removing any.
    for (int i = 0; i < cellCount; ++i) {
        cells_.append(QString());
    }
}

void EntryFieldModel::setLabel(const QString& label)
{
    if (label == label_) {
        return;
    }
    label_ = label;
    Q_EMIT labelChanged();
}

void EntryFieldModel::setText(const QString& text)
{
    if (text == text_) {
        return;
    }
    text_ = text;
    syncFromText();
    Q_EMIT textChanged();
}

void EntryFieldModel::setFocusedCell(int component)
{
    if (component < 0 || component >= cellCount()) {
        component = -1;
    }
    if (component == focusedCell_) {
        return;
    }
    jumpedCell_ = -1;
    focusedCell_ = component;
    Q_EMIT focusedCellChanged();
    reformatFilledCells();
}

void EntryFieldModel::jumpTo(int component)
{
    // The order matters: setFocusedCell clears the jump mark when focus changes, and copying
    // focusedCell_ leaves the mark at -1 for a number that names no cell.
    setFocusedCell(component);
    jumpedCell_ = focusedCell_;
}

bool EntryFieldModel::absorbsTab(int component)
{
    const bool spent = component >= 0 && component == jumpedCell_ && component == focusedCell_;
    // Cleared whatever the answer, so a jump spends one Tab at most and a second Tab moves on.
    jumpedCell_ = -1;
    return spent;
}

void EntryFieldModel::setRawFieldFocused(bool focused)
{
    if (focused == rawFieldFocused_) {
        return;
    }
    rawFieldFocused_ = focused;
    Q_EMIT rawFieldFocusedChanged();
    if (!focused) {
        setShowsRawField(needsRawField());
    }
}

QString EntryFieldModel::accessibleName() const
{
    return label_ + accessibleSuffix();
}

QStringList EntryFieldModel::cellAccessibleNames() const
{
    QStringList names;
    for (int component = 0; component < cellCount(); ++component) {
        names.append(label_ + QStringLiteral(" ") + spokenName(component));
    }
    return names;
}

bool EntryFieldModel::needsRawField() const
{
    const std::string text = entryFieldUtf8(text_);
    return hasNonBlankText(text) && !read(text);
}

void EntryFieldModel::syncFromText()
{
    if (text_ == lastWritten_) {
        return;
    }
    lastWritten_ = text_;
    setShowsRawField(needsRawField());
    const std::string text = entryFieldUtf8(text_);
    if (const std::optional<Reading> reading = read(text)) {
        take(*reading);
    } else if (!hasNonBlankText(text)) {
        // Blank text empties every cell; the reading needs one empty string per cell because take
        // indexes it by component.
        take(Reading{std::vector<std::string>(cells_.size()), false});
    }
    // An unreadable text leaves the cells as they were while the raw field shows it.
}

void EntryFieldModel::reformatFilledCells()
{
    const std::optional<Reading> reading = read(entryFieldUtf8(text_));
    if (!reading) {
        return;
    }
    bool changed = false;
    for (int component = 0; component < cellCount(); ++component) {
        const QString formatted = QString::fromStdString(reading->cells[component]);
        // An empty cell stays empty even though the text holds a value for it; a cell showing 5
        // becomes 05 if the text reads as 05 there.
        if (!cells_[component].isEmpty() && cells_[component] != formatted) {
            cells_[component] = formatted;
            changed = true;
        }
    }
    if (changed) {
        Q_EMIT cellsChanged();
    }
}

void EntryFieldModel::commit()
{
    const bool allEmpty = std::all_of(cells_.begin(), cells_.end(), [](const QString& c) { return c.isEmpty(); });
    if (allEmpty) {
        // With no cell filled, the text becomes empty rather than a row of default numbers, and
        // the drop-frame flag is reset with it.
        setDropFrame(false);
        if (!text_.isEmpty()) {
            text_.clear();
            lastWritten_.clear();
            Q_EMIT textChanged();
        }
        return;
    }
    const QString formatted = formatCells();
    if (formatted != text_) {
        text_ = formatted;
        // Recorded before the signal, so a handler that calls syncFromText returns at once and the
        // cells stay as typed.
        lastWritten_ = formatted;
        Q_EMIT textChanged();
    }
}

void EntryFieldModel::setCell(int component, const QString& newText)
{
    if (component < 0 || component >= cellCount()) {
        return;
    }
    jumpedCell_ = -1; // anything typed after a jump makes the next Tab an ordinary one
    const std::string utf8 = entryFieldUtf8(newText);
    if (isPaste(utf8)) {
        // A paste of which no part reads is ignored: the cell shows its earlier text again.
        if (const std::optional<Reading> reading = readPaste(utf8)) {
            take(*reading);
            commit();
        }
        Q_EMIT cellsChanged();
        return;
    }
    QString digits;
    // Walks whole code points, so a numeral beyond the 16-bit range is tested as one character and
    // not as two surrogates.
    for (const char32_t c : newText.toUcs4()) {
        if (c >= U'0' && c <= U'9') {
            digits.append(QChar(static_cast<char16_t>(c)));
        } else if (quenda::isNumericCharacter(c)) {
            // A numeral of another script, a fraction or a superscript has no value the field
            // could write; the cell keeps what it showed rather than reading it as nothing.
            Q_EMIT cellsChanged();
            return;
        }
    }
    applyTyped(component, newText, digits);
    Q_EMIT cellsChanged();
}

void EntryFieldModel::take(const Reading& reading)
{
    for (int component = 0; component < cellCount(); ++component) {
        // The index is unchecked: a reading must bring at least cellCount() entries.
        cells_[component] = QString::fromStdString(reading.cells[component]);
    }
    setDropFrame(reading.dropFrame);
    Q_EMIT cellsChanged();
}

void EntryFieldModel::setDropFrame(bool dropFrame)
{
    if (dropFrame == dropFrame_) {
        return;
    }
    dropFrame_ = dropFrame;
    Q_EMIT dropFrameChanged();
    Q_EMIT separatorsChanged();
}

void EntryFieldModel::setShowsRawField(bool shows)
{
    if (shows == showsRawField_) {
        return;
    }
    showsRawField_ = shows;
    Q_EMIT showsRawFieldChanged();
}

} // namespace quenda::ui

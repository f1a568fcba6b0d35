/*
 * Works out how a picker's check boxes look and which names its search keeps, with no state held
 * between calls. The shown items and the chosen set reduce to one PickerCheckState, which
 * checkBoxGlyph turns into a symbol, colour and opacity, taking the drawn text from
 * pickerSymbolText. The search is separate: it trims the filter, then compares folded forms of
 * both strings.
 */
#include <Quenda2/export/PickerCheckState.h>

#include <uikit-helpers/symbols/SymbolTable.h>
#include <Quenda2/ui/Theme.h>

#include <SystemKit/text/Text.h>

#include <algorithm>

namespace quenda::exportscreens {

namespace {

// Case- and accent-blind form of a name for the pickers' search.
QString pickerCheckFolded(std::string_view text)
{
    // Form D splits an accented letter into base and mark, so "é" becomes "e" plus a combining
    // acute that the loop below can drop.
    const QString decomposed =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) {
            kept.append(c);
        }
    }
    return kept.toCaseFolded();
}

constexpr char32_t pickerEmptyBoxCodePoint = 0xe835; // check_box_outline_blank

} // namespace

PickerCheckState pickerCheckState(const std::vector<std::string>& shown, const std::set<std::string>& chosen)
{
    if (shown.empty()) {
        return PickerCheckState::empty;
    }
    // Counts over the shown items, so chosen names that are not shown have no effect: shown {A, B,
    // C} with chosen {B, X} counts 1 and gives some.
    const auto count =
        std::count_if(shown.begin(), shown.end(), [&chosen](const std::string& item) { return chosen.contains(item); });
    if (count == 0) {
        return PickerCheckState::none;
    }
    return count == static_cast<std::ptrdiff_t>(shown.size()) ? PickerCheckState::all : PickerCheckState::some;
}

QString pickerSymbolText(const QString& symbolName)
{
    // The table is asked first, so its own "square" would win over the fallback; any other unknown
    // name yields an empty string.
    if (const std::optional<char32_t> point = ui::SymbolTable::codePoint(symbolName)) {
        return QString::fromUcs4(&*point, 1);
    }
    if (symbolName == QStringLiteral("square")) {
        return QString::fromUcs4(&pickerEmptyBoxCodePoint, 1);
    }
    return {};
}

PickerCheckBoxGlyph checkBoxGlyph(PickerCheckState state)
{
    PickerCheckBoxGlyph glyph;
    switch (state) {
    case PickerCheckState::empty:
    case PickerCheckState::none:
        glyph.symbolName = QStringLiteral("square");
        glyph.color = ui::Theme::textSecondary();
        glyph.opacity = 1.0;
        break;
    case PickerCheckState::some:
        glyph.symbolName = QStringLiteral("minus.square.fill");
        glyph.color = ui::Theme::ember();
        glyph.opacity = 0.6;
        break;
    case PickerCheckState::all:
        glyph.symbolName = QStringLiteral("checkmark.square.fill");
        glyph.color = ui::Theme::ember();
        glyph.opacity = 1.0;
        break;
    }
    // Must follow the switch, which sets the name looked up here.
    glyph.text = pickerSymbolText(glyph.symbolName);
    return glyph;
}

bool pickerFilterIsActive(std::string_view filter)
{
    return !sk::text::trimmingWhitespaceAndNewlines(filter).empty();
}

bool pickerSearchMatches(std::string_view name, std::string_view filter)
{
    const std::string trimmed = sk::text::trimmingWhitespaceAndNewlines(filter);
    if (trimmed.empty()) {
        return true;
    }
    // Filter " ELA " is trimmed and folded to "ela", which "Élan", folded to "elan", contains.
    return pickerCheckFolded(name).contains(pickerCheckFolded(trimmed));
}

} // namespace quenda::exportscreens

/*
 * Maps the pop-up's four rows onto the fields of one category's StripSilenceParams and back, in
 * the units shown. The category is looked up by id in the pane's store for each read, so no values
 * are kept here. A typed or slid number has its row checked and is clamped before it is written to
 * the store, whose importDefaultsChanged comes back as changed and makes the bindings read the
 * rows again. With no pane or no matching category the rows show default values and edits are
 * dropped.
 */
#include <Quenda2/settingswindow/CategoryStripSilenceEditor.h>

#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/ImportSettingsPaneModel.h>

#include <QLocale>

#include <cmath>
#include <limits>
#include <set>

namespace quenda::settingswindow {

namespace {

struct RowText {
    const char* label;
    const char* unit;
    const char* tooltip;
};

// Indexed by Row without a check in rows(), so the order must follow the enum. A new row needs an
// entry here, a case in value and in write, and a fitting range.
constexpr RowText rowTexts[] = {
    {"Silence threshold", "dBFS",
     "Audio quieter than this level counts as silence. Lower (more negative) only catches near-total silence; "
     "closer to 0 also catches quiet passages."},
    {"Minimum length", "ms",
     "A silent gap shorter than this is left alone. Only gaps at least this long get split out into their own "
     "clip boundary."},
    {"Kept before the clip", "ms",
     "A sliver of the silence Pro Tools leaves attached to the START of the clip, so the cut doesn't bite into "
     "the sound that follows."},
    {"Kept after the clip", "ms",
     "A sliver of the silence Pro Tools leaves attached to the END of the clip, so the cut doesn't bite into "
     "the sound that came before."},
};

// Rows arrive from QML as plain ints and must pass this test before the cast to Row. It relies on
// threshold being the first enumerator and keptAfter the last.
bool isRow(int row) { return row >= CategoryStripSilenceEditor::threshold && row <= CategoryStripSilenceEditor::keptAfter; }

} // namespace

CategoryStripSilenceEditor::Range CategoryStripSilenceEditor::range(Row row)
{
    // The threshold is in dBFS and thus negative; the other three rows share one range in
    // milliseconds.
    return row == threshold ? Range{-90, -20} : Range{0, 4000};
}

double CategoryStripSilenceEditor::value(const StripSilenceParams& params, Row row)
{
    switch (row) {
    case threshold:
        return static_cast<double>(params.thresholdDBFS);
    case minimumLength:
        // The minimum length is stored in seconds but shown in milliseconds, so 0.25 becomes 250.
        // The two pads are stored in milliseconds already.
        return params.minDurationSeconds * 1000;
    case keptBefore:
        return params.startPadMs;
    case keptAfter:
        return params.endPadMs;
    }
    return 0;
}

// The inverse of value: 250 in the minimum length row is stored as 0.25 seconds. Nothing is
// clamped here, so callers pass a number already within the row's range.
void CategoryStripSilenceEditor::write(StripSilenceParams& params, Row row, double value)
{
    switch (row) {
    case threshold:
        params.thresholdDBFS = static_cast<float>(value);
        break;
    case minimumLength:
        params.minDurationSeconds = value / 1000;
        break;
    case keptBefore:
        params.startPadMs = value;
        break;
    case keptAfter:
        params.endPadMs = value;
        break;
    }
}

qint64 CategoryStripSilenceEditor::shownInteger(double value)
{
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::round(value);
    constexpr auto lowest = std::numeric_limits<qint64>::min();
    constexpr auto highest = std::numeric_limits<qint64>::max();
    // The limits are tested before the cast because converting a double outside the integer's
    // range is undefined. The lowest value, -2^63, is exact as a double.
    if (rounded <= static_cast<double>(lowest)) {
        return lowest;
    }
    // 2^63 as a double is one past the largest integer.
    if (rounded >= static_cast<double>(highest)) {
        return highest;
    }
    return static_cast<qint64>(rounded);
}

std::optional<double> CategoryStripSilenceEditor::committed(const QString& text, Row row)
{
    bool ok = false;
    // Text with a fraction fails to parse as a whole number and is refused, not rounded.
    const qint64 n = QLocale().toLongLong(text.trimmed(), &ok);
    if (!ok) {
        return std::nullopt;
    }
    const Range r = range(row);
    // Out-of-range numbers are pulled to the nearest end: 5000 for the minimum length gives 4000,
    // and 10 for the threshold gives -20.
    return std::min(r.upper, std::max(r.lower, static_cast<double>(n)));
}

QString CategoryStripSilenceEditor::applyTitle(int selectedCount)
{
    // A count of 0 reads as all, matching apply(), which then passes an empty set of ids.
    return selectedCount < 1 ? QStringLiteral("Apply to All") : QStringLiteral("Apply to Selected (%1)").arg(selectedCount);
}

void CategoryStripSilenceEditor::setPane(ImportSettingsPaneModel* pane)
{
    if (pane_ == pane) {
        return;
    }
    // Disconnecting first leaves only the current pane's store able to raise changed.
    disconnect(storeConnection_);
    pane_ = pane;
    if (pane_ != nullptr) {
        storeConnection_ = connect(&pane_->store(), &SettingsStore::importDefaultsChanged, this,
                                   &CategoryStripSilenceEditor::changed);
    }
    emit changed();
}

void CategoryStripSilenceEditor::setCategoryID(const QString& id)
{
    if (categoryID_ != id) {
        categoryID_ = id;
        emit changed();
    }
}

void CategoryStripSilenceEditor::setSelection(const QStringList& ids)
{
    if (selection_ != ids) {
        selection_ = ids;
        emit changed();
    }
}

std::optional<StripSilenceParams> CategoryStripSilenceEditor::params() const
{
    if (pane_ == nullptr) {
        return std::nullopt;
    }
    const std::string id = categoryID_.toStdString();
    for (const ImportCategoryDefault& c : pane_->store().importDefaults().categories) {
        if (c.id == id) {
            // Returned by value, so the caller's copy keeps the old numbers while the store is
            // being edited.
            return c.stripParams;
        }
    }
    return std::nullopt;
}

QVariantList CategoryStripSilenceEditor::rows() const
{
    // With no category to show, the rows are still built, from default-constructed values, so the
    // pop-up has four rows in any case.
    const StripSilenceParams shown = params().value_or(StripSilenceParams{});
    QVariantList out;
    for (int row = threshold; row <= keptAfter; ++row) {
        const Row r = static_cast<Row>(row);
        const double v = value(shown, r);
        // The slider gets the exact value and the field the rounded one: a stored 12.4 gives value
        // 12.4 and text "12" in a locale with Western digits.
        out.append(QVariantMap{{"label", rowTexts[row].label},
                               {"unit", rowTexts[row].unit},
                               {"tooltip", rowTexts[row].tooltip},
                               {"lower", range(r).lower},
                               {"upper", range(r).upper},
                               {"value", v},
                               {"text", QLocale().toString(shownInteger(v))}});
    }
    return out;
}

QString CategoryStripSilenceEditor::applyTooltip() const
{
    return selection_.isEmpty()
               ? QStringLiteral("Copies these four values onto every category. Their on/off switches aren\u2019t touched.")
               : QStringLiteral("Copies these four values onto the categories selected in the table. Their on/off "
                                "switches aren\u2019t touched.");
}

void CategoryStripSilenceEditor::store(Row row, double newValue)
{
    // Finding the current values also proves that there is a pane and a matching category, which
    // the use of pane_ below depends on.
    const std::optional<StripSilenceParams> current = params();
    if (!current) {
        return;
    }
    const Range r = range(row);
    // Gets the row's range with the old and the new value; the old one comes from the copy taken
    // above.
    SystemInfo::hapticTap(r.lower, r.upper, value(*current, row), newValue);
    const std::string id = categoryID_.toStdString();
    pane_->store().modifyImportDefaults([&](ImportDefaults& defaults) {
        for (ImportCategoryDefault& c : defaults.categories) {
            if (c.id == id) {
                // Only this row's field is written; the category's other three values stay as they
                // are.
                write(c.stripParams, row, newValue);
            }
        }
    });
}

bool CategoryStripSilenceEditor::commitText(int row, const QString& text)
{
    if (!isRow(row)) {
        return false;
    }
    const std::optional<double> n = committed(text, static_cast<Row>(row));
    if (!n) {
        emit changed(); // the field shows the stored value again
        return false;
    }
    store(static_cast<Row>(row), *n);
    return true;
}

void CategoryStripSilenceEditor::slide(int row, double newValue)
{
    if (!isRow(row)) {
        return;
    }
    const Range r = range(static_cast<Row>(row));
    // Clamps as committed does but keeps fractions, so a slider position of 12.4 is stored as
    // 12.4.
    store(static_cast<Row>(row), std::min(r.upper, std::max(r.lower, newValue)));
}

void CategoryStripSilenceEditor::apply()
{
    const std::optional<StripSilenceParams> current = params();
    if (!current) {
        return;
    }
    // The set drops duplicates and the order of picking. It stays empty when nothing is selected,
    // the case the button titles "Apply to All".
    std::set<std::string> ids;
    for (const QString& id : selection_) {
        ids.insert(id.toStdString());
    }
    // The values copied are those in the store, so text still being typed in a field is not
    // included.
    pane_->store().applyStripParams(*current, ids);
}

} // namespace quenda::settingswindow

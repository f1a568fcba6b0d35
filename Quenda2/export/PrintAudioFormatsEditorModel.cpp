/*
 * Presents the draft's audio format overrides as a flat Qt list model and turns menu choices into
 * writes to that draft. The values stay in the draft, reached through the sheet and its export
 * model; what is kept here is the number of rows already announced to views. Writes go out through
 * the sheet or the export model, and the rows are adjusted when the sheet's draftChanged signal
 * comes back. Static helpers supply the menus' values and the titles that go with them.
 */
#include <Quenda2/export/PrintAudioFormatsEditorModel.h>

#include <algorithm>

namespace quenda::exportscreens {

namespace {

// In hertz. sampleRateChoices copies the array in order, so its order is the menu's order.
constexpr std::int64_t formatsEditorSampleRates[] = {44100, 48000, 88200, 96000, 176400, 192000};
constexpr std::int64_t formatsEditorBitDepths[] = {16, 24, 32};

// Returns null when there is no model or the draft has no override list. A list that exists but is
// empty gives a non-null pointer, so hasOverrides can be true while count is 0. The pointer leads
// into the draft itself and must not be kept across a change of the draft.
const std::vector<MultipleAudioFormat>* formatsEditorOverrides(const ProToolsExportSessionViewModel* model)
{
    if (!model || !model->draft().formatOverrides) {
        return nullptr;
    }
    return &*model->draft().formatOverrides;
}

} // namespace

PrintAudioFormatsEditorModel::PrintAudioFormatsEditorModel(QObject* parent) : QAbstractListModel(parent) {}

void PrintAudioFormatsEditorModel::setSheet(PrintEditorSheetState* sheet)
{
    if (sheet_ == sheet) {
        return;
    }
    // The old sheet is let go first; otherwise its draft changes would still adjust the rows of
    // the new one. On the first call the handle is empty and disconnecting it does nothing.
    QObject::disconnect(connection_);
    sheet_ = sheet;
    if (sheet) {
        connection_ =
            connect(sheet, &PrintEditorSheetState::draftChanged, this, &PrintAudioFormatsEditorModel::draftChanged);
    }
    // A new sheet means an unrelated list, so views are told to drop everything instead of being
    // given row differences. rows_ changes between the two reset calls, which is where Qt expects
    // the row count to change.
    beginResetModel();
    rows_ = count();
    endResetModel();
    emit overridesChanged();
    emit sheetChanged();
}

bool PrintAudioFormatsEditorModel::hasOverrides() const
{
    return formatsEditorOverrides(model()) != nullptr;
}

int PrintAudioFormatsEditorModel::count() const
{
    const auto* overrides = formatsEditorOverrides(model());
    return overrides ? static_cast<int>(overrides->size()) : 0;
}

double PrintAudioFormatsEditorModel::listHeight() const
{
    // Spacing is counted once per visible row, the first included: no overrides give 0, one gives
    // 10 + 34 = 44, and two or more give 88.
    return (rowSpacing() + rowHeight()) * std::min(count(), 2);
}

QVariantList PrintAudioFormatsEditorModel::fileTypeChoices()
{
    return {static_cast<int>(AudioFormat::aiff), static_cast<int>(AudioFormat::wav),
            static_cast<int>(AudioFormat::mp3)};
}

QVariantList PrintAudioFormatsEditorModel::mp3QualityChoices()
{
    return {static_cast<int>(MP3Quality::low), static_cast<int>(MP3Quality::medium),
            static_cast<int>(MP3Quality::high)};
}

QVariantList PrintAudioFormatsEditorModel::sampleRateChoices()
{
    QVariantList choices;
    for (const std::int64_t rate : formatsEditorSampleRates) {
        // The cast selects QVariant's long long constructor, because std::int64_t may be plain
        // long on some platforms. field returns its numbers as the same type, so a current value
        // can be compared with these entries.
        choices.push_back(static_cast<qlonglong>(rate));
    }
    return choices;
}

QVariantList PrintAudioFormatsEditorModel::bitDepthChoices()
{
    QVariantList choices;
    for (const std::int64_t depth : formatsEditorBitDepths) {
        choices.push_back(static_cast<qlonglong>(depth));
    }
    return choices;
}

QString PrintAudioFormatsEditorModel::fileTypeTitle(const QVariant& value)
{
    switch (static_cast<AudioFormat>(value.toInt())) {
    case AudioFormat::aiff:
        return QStringLiteral("AIFF");
    case AudioFormat::wav:
        return QStringLiteral("WAV");
    case AudioFormat::mp3:
        return QStringLiteral("MP3");
    }
    return {};
}

QString PrintAudioFormatsEditorModel::mp3QualityTitle(const QVariant& value)
{
    switch (static_cast<MP3Quality>(value.toInt())) {
    case MP3Quality::low:
        return QStringLiteral("Low (128 kbps)");
    case MP3Quality::medium:
        return QStringLiteral("Medium (256 kbps)");
    case MP3Quality::high:
        return QStringLiteral("High (320 kbps)");
    }
    return {};
}

QString PrintAudioFormatsEditorModel::sampleRateTitle(const QVariant& value)
{
    // The rate in kilohertz with the remainder dropped: 44100 is 44k, 88200 is 88k.
    return QString::number(value.toLongLong() / 1000) + QLatin1Char('k');
}

QString PrintAudioFormatsEditorModel::bitDepthTitle(const QVariant& value)
{
    return QString::number(value.toLongLong()) + QStringLiteral("-bit");
}

QVariant PrintAudioFormatsEditorModel::field(int index, int which) const
{
    // Without a sheet the default format stands in, so a binding that is evaluated early still
    // gets a usable value. An empty result comes back just for an unknown field number.
    const MultipleAudioFormat format =
        sheet_ ? sheet_->formatOverride(index) : PrintEditorSheet::defaultOverrideFormat();
    switch (which) {
    case AudioFormatField:
        return static_cast<int>(format.audioFormat);
    case Mp3QualityField:
        return static_cast<int>(format.mp3Quality);
    case SampleRateField:
        return static_cast<qlonglong>(format.sampleRate);
    case BitDepthField:
        return static_cast<qlonglong>(format.bitDepth);
    default:
        return {};
    }
}

void PrintAudioFormatsEditorModel::setField(int index, int which, const QVariant& value)
{
    // The range test relies on the Field values being consecutive, from AudioFormatField to
    // BitDepthField. A field added after BitDepthField would be rejected here until the upper
    // bound is moved.
    if (!sheet_ || which < AudioFormatField || which > BitDepthField) {
        return;
    }
    // One field of one override; the sheet ignores an index that is not in the list.
    sheet_->updateFormatOverride(index, [which, &value](MultipleAudioFormat& format) {
        switch (which) {
        case AudioFormatField:
            format.audioFormat = static_cast<AudioFormat>(value.toInt());
            break;
        case Mp3QualityField:
            format.mp3Quality = static_cast<MP3Quality>(value.toInt());
            break;
        case SampleRateField:
            format.sampleRate = value.toLongLong();
            break;
        case BitDepthField:
            format.bitDepth = value.toLongLong();
            break;
        default:
            break;
        }
    });
}

// No row is inserted here. The model's own rows change in draftChanged, so views are told once,
// after the draft has its new entry.
void PrintAudioFormatsEditorModel::addOverride()
{
    if (ProToolsExportSessionViewModel* model = this->model()) {
        model->addDraftFormat();
    }
}

void PrintAudioFormatsEditorModel::removeOverride(int index)
{
    if (ProToolsExportSessionViewModel* model = this->model()) {
        model->removeDraftFormat(index);
    }
}

// Brings the announced rows in line with the draft by growing or shrinking at the end, whichever
// override really changed. If the first of three is removed, rows_ is 3 and now is 2, so row 2 is
// reported as removed, and the dataChanged below makes rows 0 and 1 read their shifted values.
void PrintAudioFormatsEditorModel::draftChanged()
{
    const int now = count();
    if (now > rows_) {
        // The last argument is inclusive: going from 1 row to 3 announces rows 1 to 2.
        beginInsertRows({}, rows_, now - 1);
        rows_ = now;
        endInsertRows();
    } else if (now < rows_) {
        beginRemoveRows({}, now, rows_ - 1);
        rows_ = now;
        endRemoveRows();
    }
    // With no rows left, index(rows_ - 1) would be an invalid index, so the signal is skipped.
    if (rows_ > 0) {
        emit dataChanged(index(0), index(rows_ - 1));
    }
    emit overridesChanged();
}

int PrintAudioFormatsEditorModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, hence 0 for a valid parent. The announced rows_ is returned,
    // not the live count(), because views must not see a new size before the insert or remove
    // calls.
    return parent.isValid() ? 0 : rows_;
}

QVariant PrintAudioFormatsEditorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_) {
        return {};
    }
    switch (role) {
    case AudioFormatRole:
        return field(index.row(), AudioFormatField);
    case Mp3QualityRole:
        return field(index.row(), Mp3QualityField);
    case SampleRateRole:
        return field(index.row(), SampleRateField);
    case BitDepthRole:
        return field(index.row(), BitDepthField);
    // Derived from the file type, so a row can choose between the quality menu and the rate and
    // depth menus without knowing the enumeration's numbers.
    case IsMp3Role:
        return field(index.row(), AudioFormatField).toInt() == static_cast<int>(AudioFormat::mp3);
    default:
        return {};
    }
}

QHash<int, QByteArray> PrintAudioFormatsEditorModel::roleNames() const
{
    return {{AudioFormatRole, "audioFormat"},
            {Mp3QualityRole, "mp3Quality"},
            {SampleRateRole, "sampleRate"},
            {BitDepthRole, "bitDepth"},
            {IsMp3Role, "isMp3"}};
}

} // namespace quenda::exportscreens

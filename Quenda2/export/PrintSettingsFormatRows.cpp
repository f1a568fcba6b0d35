/*
 * Presents the view model's audio formats as list rows, reading the values live from the settings
 * but reporting the row count last announced to the views. setModel resets the list, and refresh
 * then brings the announced count in line with the settings. setModel connects no signals, so
 * refresh has to be called after the formats change.
 */
#include <Quenda2/export/PrintSettingsFormatRows.h>

#include <QStringList>

namespace quenda::exportscreens {

PrintSettingsFormatRows::PrintSettingsFormatRows(QObject* parent) : QAbstractListModel(parent) {}

void PrintSettingsFormatRows::setModel(ProToolsExportSessionViewModel* model)
{
    beginResetModel();
    model_ = model;
    const std::vector<MultipleAudioFormat>* formats = current();
    // The new count is stored between the begin and end calls, so views that read rowCount after
    // the reset get the new model's number.
    shownCount_ = formats ? static_cast<int>(formats->size()) : 0;
    endResetModel();
}

void PrintSettingsFormatRows::refresh()
{
    const std::vector<MultipleAudioFormat>* formats = current();
    const int count = formats ? static_cast<int>(formats->size()) : 0;
    // Differences are announced at the tail: going from 2 to 4 formats inserts rows 2 to 3, and
    // going from 4 to 1 removes rows 1 to 3.
    if (count > shownCount_) {
        beginInsertRows({}, shownCount_, count - 1);
        shownCount_ = count;
        endInsertRows();
    } else if (count < shownCount_) {
        beginRemoveRows({}, count, shownCount_ - 1);
        shownCount_ = count;
        endRemoveRows();
    }
    if (count > 0) {
        // Refreshes all rows, since a format removed from the middle is announced as a removal at
        // the end and the rows before it now hold other values. It also updates isLast on a row
        // that was last before.
        emit dataChanged(index(0), index(count - 1));
    }
}

MultipleAudioFormat PrintSettingsFormatRows::formatAt(const std::vector<MultipleAudioFormat>& formats, int row)
{
    // Until refresh runs, shownCount_ can exceed the settings' list, and a view may still ask for
    // a row that is gone. It gets a new default format instead of an access out of bounds.
    if (row < 0 || row >= static_cast<int>(formats.size())) {
        return newExportAudioFormat();
    }
    return formats[static_cast<std::size_t>(row)];
}

QStringList PrintSettingsFormatRows::suffixStyleTitles(const MultipleAudioFormat& format)
{
    QStringList titles;
    // Each title is built with this row's sample rate and bit depth, so the titles differ from row
    // to row and change along with those values.
    for (FormatSuffixStyle style : allCases<FormatSuffixStyle>()) {
        titles.append(QString::fromStdString(suffix(style, format.sampleRate, format.bitDepth)));
    }
    return titles;
}

// Null without a model. The pointer leads into the settings, so it is fetched anew for each use
// and not stored.
const std::vector<MultipleAudioFormat>* PrintSettingsFormatRows::current() const
{
    return model_ ? &model_->settings().formats : nullptr;
}

int PrintSettingsFormatRows::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent has no children. The announced count is returned, not
    // the live size, because Qt views need rowCount to agree with the insertions and removals they
    // were told of.
    return parent.isValid() ? 0 : shownCount_;
}

QVariant PrintSettingsFormatRows::data(const QModelIndex& index, int role) const
{
    const std::vector<MultipleAudioFormat>* formats = current();
    if (!formats || !index.isValid()) {
        return {};
    }
    const MultipleAudioFormat format = formatAt(*formats, index.row());
    switch (role) {
    case AudioFormatRole:
        return static_cast<int>(format.audioFormat);
    case SampleRateRole:
        return static_cast<int>(format.sampleRate);
    case BitDepthRole:
        return static_cast<int>(format.bitDepth);
    case Mp3QualityRole:
        return static_cast<int>(format.mp3Quality);
    case FileFormatRole:
        return static_cast<int>(format.fileFormat);
    case AddFormatToFileNameRole:
        // An unset option reads as off, and an unset suffix style below as underscoreBit, so a
        // delegate gets a definite value for both.
        return format.addFormatToFileName.value_or(false);
    case FormatSuffixStyleRole:
        return static_cast<int>(format.formatSuffixStyle.value_or(FormatSuffixStyle::underscoreBit));
    case IsMp3Role:
        return format.audioFormat == AudioFormat::mp3;
    case IsLastRole:
        // Measured against the live list, not the announced count.
        return index.row() == static_cast<int>(formats->size()) - 1;
    case SuffixStyleTitlesRole:
        return suffixStyleTitles(format);
    default:
        return {};
    }
}

QHash<int, QByteArray> PrintSettingsFormatRows::roleNames() const
{
    // QML delegates reach the roles by these names, so a renamed entry breaks the bindings that
    // use it.
    return {
        {AudioFormatRole, "audioFormat"},
        {SampleRateRole, "sampleRate"},
        {BitDepthRole, "bitDepth"},
        {Mp3QualityRole, "mp3Quality"},
        {FileFormatRole, "fileFormat"},
        {AddFormatToFileNameRole, "addFormatToFileName"},
        {FormatSuffixStyleRole, "formatSuffixStyle"},
        {IsMp3Role, "isMp3"},
        {IsLastRole, "isLast"},
        {SuffixStyleTitlesRole, "suffixStyleTitles"},
    };
}

} // namespace quenda::exportscreens

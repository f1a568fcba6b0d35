#pragma once

// The rows of the print settings' "Audio formats" card: one row per audio format of the run,
// identified by its index and read from the export model's settings at every call, so that a
// format added, removed or changed anywhere shows at once.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quenda::exportscreens {

class PrintSettingsFormatRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The rows belong to the print settings.")

public:
    enum Role {
        AudioFormatRole = Qt::UserRole + 1,
        SampleRateRole,
        BitDepthRole,
        Mp3QualityRole,
        FileFormatRole,
        // Empty reads as false, and an empty suffix style as underscoreBit.
        AddFormatToFileNameRole,
        FormatSuffixStyleRole,
        IsMp3Role,
        IsLastRole,
        // The suffix style cell's titles by style, for the row's own rate and depth.
        SuffixStyleTitlesRole,
    };
    Q_ENUM(Role)

    explicit PrintSettingsFormatRows(QObject* parent = nullptr);

    void setModel(ProToolsExportSessionViewModel* model);
    // Tells the views what changed since the last call: rows added or removed at the end, and
    // every remaining row's fields.
    void refresh();

    // The format at the row, or the new-format defaults when the row is out of range.
    static MultipleAudioFormat formatAt(const std::vector<MultipleAudioFormat>& formats, int row);
    static QStringList suffixStyleTitles(const MultipleAudioFormat& format);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const std::vector<MultipleAudioFormat>* current() const;

    QPointer<ProToolsExportSessionViewModel> model_;
    int shownCount_ = 0;
};

} // namespace quenda::exportscreens

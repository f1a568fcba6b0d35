#pragma once

// The audio formats section of the print editor: one row per format override of the draft with
// its file type and either the MP3 quality or the sample rate and bit depth, a remove button per
// row, and the button that appends a default override. Everything shown is in the draft; each
// menu writes one field of one override.

// QML_FOREIGN in the model types needs the full QML registration header.
#include <QtQml/qqml.h>

#include <Quenda2/export/ExportModelTypes.h>
#include <Quenda2/export/PrintEditorSheetState.h>

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace quenda::exportscreens {

class PrintAudioFormatsEditorModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::exportscreens::PrintEditorSheetState* sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    Q_PROPERTY(bool hasOverrides READ hasOverrides NOTIFY overridesChanged)
    Q_PROPERTY(int count READ count NOTIFY overridesChanged)
    // Two rows are visible; from the third override on the list scrolls.
    Q_PROPERTY(double listHeight READ listHeight NOTIFY overridesChanged)
    Q_PROPERTY(double rowHeight READ rowHeight CONSTANT)
    Q_PROPERTY(double rowSpacing READ rowSpacing CONSTANT)
    Q_PROPERTY(double rowMaximumWidth READ rowMaximumWidth CONSTANT)
    // The menus' choices (the values as integers of their enumerations, or the numbers).
    Q_PROPERTY(QVariantList fileTypeChoices READ fileTypeChoices CONSTANT)
    Q_PROPERTY(QVariantList mp3QualityChoices READ mp3QualityChoices CONSTANT)
    Q_PROPERTY(QVariantList sampleRateChoices READ sampleRateChoices CONSTANT)
    Q_PROPERTY(QVariantList bitDepthChoices READ bitDepthChoices CONSTANT)
    Q_PROPERTY(QString addTitle READ addTitle CONSTANT)
    Q_PROPERTY(QString addHelp READ addHelp CONSTANT)
    Q_PROPERTY(QString removeHelp READ removeHelp CONSTANT)

public:
    // The four fields the menus edit.
    enum Field { AudioFormatField, Mp3QualityField, SampleRateField, BitDepthField };
    Q_ENUM(Field)
    enum Role { AudioFormatRole = Qt::UserRole + 1, Mp3QualityRole, SampleRateRole, BitDepthRole, IsMp3Role };
    Q_ENUM(Role)

    explicit PrintAudioFormatsEditorModel(QObject* parent = nullptr);

    PrintEditorSheetState* sheet() const { return sheet_; }
    void setSheet(PrintEditorSheetState* sheet);
    ProToolsExportSessionViewModel* model() const { return sheet_ ? sheet_->viewModel() : nullptr; }
    bool hasOverrides() const;
    int count() const;
    double listHeight() const;
    static double rowHeight() { return 34; }
    static double rowSpacing() { return 10; }
    static double rowMaximumWidth() { return 400; }
    static QVariantList fileTypeChoices();
    static QVariantList mp3QualityChoices();
    static QVariantList sampleRateChoices();
    static QVariantList bitDepthChoices();
    static QString addTitle() { return QStringLiteral("Add custom audio format"); }
    static QString addHelp() { return QStringLiteral("Add a custom audio format for this print"); }
    static QString removeHelp() { return QStringLiteral("Remove this format"); }

    // The menus' titles.
    Q_INVOKABLE static QString fileTypeTitle(const QVariant& value);
    Q_INVOKABLE static QString mp3QualityTitle(const QVariant& value);
    Q_INVOKABLE static QString sampleRateTitle(const QVariant& value);
    Q_INVOKABLE static QString bitDepthTitle(const QVariant& value);

    // One field of override `index` as the binding reads it: the default override format's
    // value when the override does not exist.
    Q_INVOKABLE QVariant field(int index, int field) const;
    // Writes one field of override `index`; nothing when it does not exist.
    Q_INVOKABLE void setField(int index, int field, const QVariant& value);
    Q_INVOKABLE void addOverride();
    Q_INVOKABLE void removeOverride(int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sheetChanged();
    void overridesChanged();

private:
    void draftChanged();

    QPointer<PrintEditorSheetState> sheet_;
    QMetaObject::Connection connection_;
    int rows_ = 0;
};

} // namespace quenda::exportscreens

#pragma once

// The timecode entry field: hours, minutes, seconds and frames in four cells, written to the
// screen's text as 01:02:03:04 (01:02:03;04 for drop-frame). The QML view is
// qml/TimecodeField.qml.

#include "EntryFieldModel.h"
#include "EntryFieldText.h"

namespace quenda::ui {

class TimecodeFieldModel : public quenda::ui::EntryFieldModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dropFrame READ dropFrame NOTIFY dropFrameChanged)
    Q_PROPERTY(qreal cellWidth READ cellWidth CONSTANT)

public:
    explicit TimecodeFieldModel(QObject* parent = nullptr);
    TimecodeFieldModel(const QString& label, const QString& text, QObject* parent = nullptr);

    static qreal cellWidth() { return 33; }
    QList<qreal> cellWidths() const override;
    QStringList separators() const override;
    qreal rawFieldMaximumWidth() const override;
    QString rawFieldPlaceholder() const override { return QStringLiteral("00:00:00:00"); }

protected:
    std::optional<Reading> read(std::string_view text) const override;
    bool isPaste(std::string_view cellText) const override;
    std::optional<Reading> readPaste(std::string_view cellText) const override;
    QString formatCells() const override;
    QString accessibleSuffix() const override { return QStringLiteral(" timecode"); }
    QString spokenName(int component) const override;
    void applyTyped(int component, const QString& newText, const QString& digits) override;
};

} // namespace quenda::ui

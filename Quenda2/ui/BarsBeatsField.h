#pragma once

// The bars-and-beats entry field: bar, beat and ticks in three cells, written to the screen's
// text as 1|1|000. The QML view is qml/BarsBeatsField.qml.

#include "EntryFieldModel.h"
#include "EntryFieldText.h"

namespace quenda::ui {

class BarsBeatsFieldModel : public quenda::ui::EntryFieldModel {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit BarsBeatsFieldModel(QObject* parent = nullptr);
    BarsBeatsFieldModel(const QString& label, const QString& text, QObject* parent = nullptr);

    QList<qreal> cellWidths() const override;
    QStringList separators() const override { return {QStringLiteral("|"), QStringLiteral("|")}; }
    qreal rawFieldMaximumWidth() const override;
    QString rawFieldPlaceholder() const override { return QStringLiteral("1|1|000"); }

protected:
    std::optional<Reading> read(std::string_view text) const override;
    bool isPaste(std::string_view cellText) const override;
    std::optional<Reading> readPaste(std::string_view cellText) const override;
    QString formatCells() const override;
    QString accessibleSuffix() const override { return QStringLiteral(" bars and beats"); }
    QString spokenName(int component) const override;
    void applyTyped(int component, const QString& newText, const QString& digits) override;
};

} // namespace quenda::ui

#pragma once

// One import category's strip-silence values as its pop-up edits them: a row per value with a
// whole-number field and a slider over the row's range, every change stored at once, and a button
// that copies the four values onto every category or onto the table's selection. Main thread.

#include <Quenda2/model/StripSilenceParams.h>

#include <Quenda2/settingswindow/ImportSettingsPaneModel.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quenda::settingswindow {

class CategoryStripSilenceEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ImportSettingsPaneModel* pane READ pane WRITE setPane NOTIFY changed)
    Q_PROPERTY(QString categoryID READ categoryID WRITE setCategoryID NOTIFY changed)
    Q_PROPERTY(QStringList selection READ selection WRITE setSelection NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString applyTitle READ applyTitle NOTIFY changed)
    Q_PROPERTY(QString applyTooltip READ applyTooltip NOTIFY changed)

public:
    enum Row { threshold, minimumLength, keptBefore, keptAfter };
    struct Range {
        double lower;
        double upper;
    };

    explicit CategoryStripSilenceEditor(QObject* parent = nullptr) : QObject(parent) {}

    static Range range(Row row);
    // The row's value in its unit (milliseconds for the minimum length).
    static double value(const StripSilenceParams& params, Row row);
    static void write(StripSilenceParams& params, Row row, double value);
    // Rounded half away from zero, saturated to the integer's range: a stored value far outside
    // the row's range still shows.
    static qint64 shownInteger(double value);
    // A whole number in the user's locale (grouping included) clamped to the range; none for text
    // that is not one.
    static std::optional<double> committed(const QString& text, Row row);
    static QString applyTitle(int selectedCount);

    ImportSettingsPaneModel* pane() const { return pane_; }
    void setPane(ImportSettingsPaneModel* pane);
    QString categoryID() const { return categoryID_; }
    void setCategoryID(const QString& id);
    QStringList selection() const { return selection_; }
    void setSelection(const QStringList& ids);
    QVariantList rows() const;
    QString applyTitle() const { return applyTitle(static_cast<int>(selection_.size())); }
    QString applyTooltip() const;

    // The row's field: true when the text was a whole number (then stored, clamped).
    Q_INVOKABLE bool commitText(int row, const QString& text);
    Q_INVOKABLE void slide(int row, double value);
    Q_INVOKABLE void apply();

signals:
    void changed();

private:
    std::optional<StripSilenceParams> params() const;
    void store(Row row, double value);

    QPointer<ImportSettingsPaneModel> pane_;
    QMetaObject::Connection storeConnection_;
    QString categoryID_;
    QStringList selection_;
};

} // namespace quenda::settingswindow

#pragma once

// The export screen's refresh button: re-reads the open session's tracks and then its I/O.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

// What the refresh button reads and calls of the export screen's model. The model tells every
// change of the two states through their signals.
class ExportRefreshSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ExportRefreshSource() override = default;

    virtual bool hasOpenSession() const = 0;
    // True while the session's I/O and routing are being re-read.
    virtual bool routesLoading() const = 0;
    // Both report no error: a read that fails is logged and dealt with by the model.
    virtual QCoro::Task<> refreshTracks() = 0;
    virtual QCoro::Task<> refreshIO() = 0;

Q_SIGNALS:
    void openSessionChanged();
    void routesLoadingChanged();
};

class RefreshExportButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::ui::ExportRefreshSource* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel CONSTANT)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY stateChanged)

public:
    explicit RefreshExportButtonModel(QObject* parent = nullptr);

    ExportRefreshSource* source() const { return source_; }
    void setSource(ExportRefreshSource* source);

    QString title() const { return QStringLiteral("Refresh"); }
    QString symbol() const { return QStringLiteral("arrow.clockwise"); }
    QString accessibilityLabel() const { return QStringLiteral("Refresh tracks and I/O from Pro Tools"); }
    bool isEnabled() const;
    QString toolTip() const;

    // Starts the tracks' re-read and, after it, the I/O's; nothing without an open session. No
    // record of the run is kept: the button is held back only by the model's routesLoading.
    Q_INVOKABLE void trigger();

Q_SIGNALS:
    void sourceChanged();
    void stateChanged();

private:
    QPointer<ExportRefreshSource> source_;
};

} // namespace quenda::ui

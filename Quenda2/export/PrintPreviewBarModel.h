#pragma once

// The preview bar under the row of the print being previewed: what it says while the preview is
// set up, finds nothing to play or cannot reach Pro Tools, and, once ready, the envelope with its
// playhead, the clock and the stop button. It keeps no state: everything comes from the list's
// preview controller, and a click in the envelope scrubs through it.

#include <Quenda2/preview/PrintPreviewController.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quenda::exportscreens {

// The list's preview controller as a type of the QML module; made by the prints list only.
struct PrintPreviewControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenda::PrintPreviewController)
    QML_NAMED_ELEMENT(PrintPreviewController)
    QML_UNCREATABLE("The preview controller belongs to the prints list.")
};

// The envelope as two sets of upright bars, the part already played and the part to come.
struct PrintPreviewEnvelopeDrawing {
    struct Bar {
        double x = 0;
        double top = 0;
        double bottom = 0;
        bool operator==(const Bar&) const = default;
    };
    std::vector<Bar> played;
    std::vector<Bar> upcoming;
    double lineWidth = 0;
};

class PrintPreviewBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::PrintPreviewController* controller READ controller WRITE setController NOTIFY controllerChanged)
    // The row's print says whether an empty envelope means soloing or muting.
    Q_PROPERTY(bool isSetSoloExport READ isSetSoloExport WRITE setIsSetSoloExport NOTIFY contentChanged)
    Q_PROPERTY(bool showsStatus READ showsStatus NOTIFY contentChanged)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY contentChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY contentChanged)
    Q_PROPERTY(bool showsTransport READ showsTransport NOTIFY contentChanged)
    Q_PROPERTY(bool showsEnvelope READ showsEnvelope NOTIFY contentChanged)
    Q_PROPERTY(QString emptyEnvelopeText READ emptyEnvelopeText NOTIFY contentChanged)
    Q_PROPERTY(QList<qreal> envelope READ envelope NOTIFY contentChanged)
    // The display-paced redraw runs exactly while this is true.
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY contentChanged)
    Q_PROPERTY(double progress READ progress NOTIFY clockChanged)
    Q_PROPERTY(bool showsPlayhead READ showsPlayhead NOTIFY clockChanged)
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockChanged)
    Q_PROPERTY(QString stopSymbol READ stopSymbol CONSTANT)
    Q_PROPERTY(QString stopHelp READ stopHelp CONSTANT)

public:
    explicit PrintPreviewBarModel(QObject* parent = nullptr);

    PrintPreviewController* controller() const { return controller_; }
    void setController(PrintPreviewController* controller);
    bool isSetSoloExport() const { return isSetSoloExport_; }
    void setIsSetSoloExport(bool solo);

    bool showsStatus() const;
    bool showsSpinner() const;
    QString statusText() const;
    bool showsTransport() const;
    bool showsEnvelope() const;
    QString emptyEnvelopeText() const;
    QList<qreal> envelope() const;
    bool isPlaying() const;
    double progress() const;
    bool showsPlayhead() const;
    QString clockText() const;
    static QString stopSymbol() { return QStringLiteral("stop.fill"); }
    static QString stopHelp() { return QStringLiteral("Stop preview and restore the session"); }

    // One display frame while playing: the clock and the playhead are read again.
    Q_INVOKABLE void frameTick() { emit clockChanged(); }
    // The release of a press in the envelope at `x` of its `width`: the fraction goes to the
    // controller unclamped (it limits and ignores what does not apply).
    Q_INVOKABLE void scrubAt(double x, double width);

    // --- The rules, shared with the tests ---
    // "m:ss" of whole seconds (halves away from zero), minutes uncapped; "0:00" when not finite
    // or negative.
    static QString formatTime(double seconds);
    // "elapsed / length" while the length is known (the elapsed part never past it), else the
    // elapsed time alone.
    static QString clockText(double windowDuration, double currentTime);
    // currentTime ÷ windowDuration within 0…1 (not a number: 0); 0 without a length.
    static double progress(double currentTime, double windowDuration);
    // The bars of `envelope` spread evenly over `width`, each at least 1 pt tall about the
    // midline, in the played part when its centre is at or left of progress × width.
    static PrintPreviewEnvelopeDrawing drawEnvelope(const std::vector<float>& envelope, double width, double height,
                                                    double progress);
    // The playhead's left edge: it never leaves the area.
    static double playheadOffset(double progress, double width);
    static constexpr double playheadWidth = 1.5;

Q_SIGNALS:
    void controllerChanged();
    void contentChanged();
    void clockChanged();

private:
    PrintPreviewController::Phase phase() const;

    QPointer<PrintPreviewController> controller_;
    std::vector<QMetaObject::Connection> connections_;
    bool isSetSoloExport_ = true;
};

} // namespace quenda::exportscreens

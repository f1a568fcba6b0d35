#pragma once

// The selection-length readout: the position capsule, and beside it, while a range is shown, the
// host's caption and the range's length. The host (the edit screen) owns a SelectionLength and
// sets its range from the timeline; without one the engine's range selection is shown.

#include <vEditorEngine/document/TimeRange.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace ve {

class MultiTrackEngine;

class SelectionLength : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasRange READ hasRange NOTIFY rangeChanged)

public:
    using QObject::QObject;

    const std::optional<TimeRange>& range() const { return range_; }
    void setRange(std::optional<TimeRange> range);
    bool hasRange() const { return range_.has_value(); }
    // As given, not re-ordered: a range that ends before it starts reads as no length.
    Q_INVOKABLE void setRange(double start, double end);
    Q_INVOKABLE void clear() { setRange(std::nullopt); }

signals:
    void rangeChanged();

private:
    std::optional<TimeRange> range_;
};

class SelectionReadoutModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engineObject WRITE setEngineObject NOTIFY changed)
    Q_PROPERTY(ve::SelectionLength* selectionLength READ selectionLength WRITE setSelectionLength NOTIFY changed)
    Q_PROPERTY(int format READ format WRITE setFormat NOTIFY changed)
    Q_PROPERTY(bool showsSelection READ showsSelection WRITE setShowsSelection NOTIFY changed)
    Q_PROPERTY(bool showsSelectionCapsule READ showsSelectionCapsule NOTIFY changed)
    Q_PROPERTY(QString lengthText READ lengthText NOTIFY changed)

public:
    using QObject::QObject;

    QObject* engineObject() const;
    void setEngineObject(QObject* engine);
    SelectionLength* selectionLength() const { return selectionLength_; }
    void setSelectionLength(SelectionLength* selection);
    int format() const { return format_; }
    void setFormat(int format);
    bool showsSelection() const { return showsSelection_; }
    void setShowsSelection(bool shows);

    // The host's range when it has one, else the engine's range selection.
    std::optional<TimeRange> effectiveRange() const;
    bool showsSelectionCapsule() const;
    // end − start as minutes, seconds and fraction; a negative length reads zero.
    QString lengthText() const;

signals:
    void changed();

private:
    QPointer<MultiTrackEngine> engine_;
    QPointer<SelectionLength> selectionLength_;
    std::vector<QMetaObject::Connection> connections_;
    QMetaObject::Connection selectionConnection_;
    int format_ = 0;
    bool showsSelection_ = true;
};

} // namespace ve

#pragma once

// The state behind a track header's mute and solo picker: which cell is active and where the
// highlight stands. It shows the selection its owner gives and reports clicks; the owner decides
// what a click does and passes the new selection back.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace ve {

class MuteSoloPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Selection selection READ selection WRITE setSelection NOTIFY selectionChanged)
    // The highlight's position in cells: 0 under "M", 1 under "S".
    Q_PROPERTY(double column READ column NOTIFY columnChanged)
    Q_PROPERTY(bool isMuteActive READ isMuteActive NOTIFY selectionChanged)
    Q_PROPERTY(bool isSoloActive READ isSoloActive NOTIFY selectionChanged)
    Q_PROPERTY(bool isHighlightShown READ isHighlightShown NOTIFY selectionChanged)
    // Yellow under a solo, orange otherwise (also while it fades out).
    Q_PROPERTY(bool isHighlightSolo READ isHighlightSolo NOTIFY selectionChanged)

public:
    enum class Selection { None, Mute, Solo };
    Q_ENUM(Selection)

    using QObject::QObject;

    Selection selection() const { return selection_; }
    void setSelection(Selection selection);
    double column() const { return column_; }
    bool isMuteActive() const { return selection_ == Selection::Mute; }
    bool isSoloActive() const { return selection_ == Selection::Solo; }
    bool isHighlightShown() const { return selection_ != Selection::None; }
    bool isHighlightSolo() const { return selection_ == Selection::Solo; }

    // When the picker is first shown: the highlight takes its place at once.
    Q_INVOKABLE void appear();

signals:
    void selectionChanged();
    void columnChanged();

private:
    void setColumn(double column);

    Selection selection_ = Selection::None;
    double column_ = 0;
};

} // namespace ve

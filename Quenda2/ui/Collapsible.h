#pragma once

// Opens and closes a section by moving its height between zero and the content's natural
// height. It always knows the height to open to, because the content keeps being measured while
// the section is closed; the caller toggles `expanded` and chooses any animation of the height.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

class CollapsibleModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
    // The content's laid-out natural height, as measured by the view.
    Q_PROPERTY(double measuredHeight READ measuredHeight WRITE setMeasuredHeight NOTIFY changed)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY changed)
    Q_PROPERTY(double frameHeight READ frameHeight NOTIFY changed)

public:
    explicit CollapsibleModel(QObject* parent = nullptr);

    // The height kept after a measurement: a positive height replaces the stored one, a height
    // of 0 (an emptied list) keeps the last positive one.
    static double heightAfterMeasuring(double stored, double measured);
    static double frameHeightFor(bool expanded, double contentHeight) { return expanded ? contentHeight : 0; }

    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);
    double measuredHeight() const { return measuredHeight_; }
    void setMeasuredHeight(double height);
    double contentHeight() const { return contentHeight_; }
    double frameHeight() const { return frameHeightFor(expanded_, contentHeight_); }

Q_SIGNALS:
    void changed();

private:
    bool expanded_ = true;
    double measuredHeight_ = 0;
    double contentHeight_ = 0;
};

} // namespace quenda::ui

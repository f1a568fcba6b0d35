#pragma once

// A short row of segments choosing one value, the chosen one on a coloured capsule that slides to
// the segment the user clicks. The control knows nothing of what the values mean: the screen gives
// one descriptor per segment and owns the chosen value.

#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace quenda::ui {

// One segment. Items of one control are distinct: they key the segments.
struct SegmentDescriptor {
    QVariant item{};                             // the value this segment chooses
    QString title{};                             // the visible text
    std::optional<QString> accessibilityLabel{}; // the title when absent
    std::optional<QString> help{};               // the tooltip; the title when absent
    std::optional<QColor> tint{};                // the indicator while chosen; the ember accent when absent
    std::optional<QColor> selectedInk{};         // the title while chosen; white when absent
    bool isEnabled = true;

    // From QML: {item, title, accessibilityLabel?, help?, tint?, selectedInk?, isEnabled?}; a member
    // that is absent, null or undefined is absent.
    static SegmentDescriptor fromVariant(const QVariant& value);

    bool operator==(const SegmentDescriptor& other) const = default;
};

class SlidingSegmentedControlModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList segments READ segmentList WRITE setSegmentList NOTIFY segmentsChanged)
    Q_PROPERTY(QVariant selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QVariant hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(int count READ count NOTIFY segmentsChanged)
    Q_PROPERTY(int activeIndex READ activeIndex NOTIFY indicatorChanged)
    Q_PROPERTY(int indicatorIndex READ indicatorIndex NOTIFY indicatorChanged)
    Q_PROPERTY(QColor indicatorColor READ indicatorColor NOTIFY indicatorChanged)
    Q_PROPERTY(bool indicatorAnimated READ indicatorAnimated NOTIFY indicatorAnimatedChanged)
    Q_PROPERTY(bool hoverAnimated READ hoverAnimated NOTIFY reduceMotionChanged)
    // The look that does not depend on the segments.
    Q_PROPERTY(QColor trackFill READ trackFill CONSTANT)
    Q_PROPERTY(QColor hoverFill READ hoverFill CONSTANT)
    Q_PROPERTY(double labelHorizontalPadding READ labelHorizontalPadding CONSTANT)

public:
    enum Roles {
        ItemRole = Qt::UserRole + 1,
        TitleRole,
        AccessibilityLabelRole,
        HelpRole,
        IsEnabledRole,
        IsChosenRole,
        ShowsHoverRole,
        TitleColorRole,
    };

    explicit SlidingSegmentedControlModel(QObject* parent = nullptr);

    const std::vector<SegmentDescriptor>& segments() const { return segments_; }
    void setSegments(std::vector<SegmentDescriptor> segments);
    QVariantList segmentList() const { return segmentList_; }
    void setSegmentList(const QVariantList& list);

    QVariant selection() const { return selection_; }
    // The screen's own change: the indicator moves without animation.
    void setSelection(const QVariant& selection);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);
    QVariant hovered() const { return hovered_; }

    int count() const { return static_cast<int>(segments_.size()); }
    // The first segment whose item is the selection; -1 when none matches.
    int activeIndex() const;
    // Where the indicator sits: the active segment, else the first; -1 with no segments (the
    // indicator then has no frame and is not drawn).
    int indicatorIndex() const;
    // The active segment's tint, or the ember accent.
    QColor indicatorColor() const;
    // Whether the indicator's latest move animates: a click's, unless reduce motion is on.
    bool indicatorAnimated() const { return indicatorAnimated_; }
    bool hoverAnimated() const { return !reduceMotion_; }
    // The quaternary level of the content styles.
    static QColor trackFill();
    // The primary content style at opacity 0.06.
    static QColor hoverFill();
    static double labelHorizontalPadding() { return 10; }

    // A click: writes the segment's item to the selection and announces it with `activated`,
    // except on the chosen segment, on a disabled one or out of range. Returns whether it wrote.
    Q_INVOKABLE bool click(int index);
    Q_INVOKABLE void pointerEntered(int index);
    // Clears the hover only while it still names this segment: a neighbour entered first keeps it.
    Q_INVOKABLE void pointerExited(int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void segmentsChanged();
    void selectionChanged();
    void reduceMotionChanged();
    void hoveredChanged();
    void indicatorChanged();
    // Told before the move it is about, so that an animation is switched on or off first.
    void indicatorAnimatedChanged();
    // The user chose `item`; the screen stores it as its value.
    void activated(const QVariant& item);

private:
    bool isChosen(int index) const;
    void assignSelection(const QVariant& selection, bool animated);
    void refreshRows();

    std::vector<SegmentDescriptor> segments_;
    QVariantList segmentList_;
    QVariant selection_;
    QVariant hovered_;
    bool reduceMotion_ = false;
    bool indicatorAnimated_ = false;
};

} // namespace quenda::ui

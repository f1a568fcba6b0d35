/*
 * Exposes to QML the texts and sizes of a notification's body, computed on each read from a few
 * stored inputs: the entry, the placement, the space and the reported heights. A view writes the
 * inputs and binds to the results, and the setters' signals make the bindings read again. Since
 * results are not cached or compared, a new derived property needs a NOTIFY signal that is emitted
 * for each input it uses.
 */
#pragma once

// The view models of one notification's body: the standard notice (texts, sizes and alignment by
// placement), the custom page fitted into its space with the height its page reports, and the
// height-capped scroller both the body and the list sit in. Links leave through `openLink`; the
// views never open one themselves. Main thread only.

#include <Quenda2/notificationviews/NotificationEntry.h>
#include <Quenda2/notificationviews/NotificationGeometry.h>

#include <CustomNotificationWebViewModel.h>

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quenda::notifications {

// Gives QML names for the placements. The values are cast from the C++ enum, so an int from QML
// converts straight back in setPlacementValue.
class NotificationPlacementValues : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(NotificationPlacement)
    QML_UNCREATABLE("an enumeration")
public:
    enum Value { Popover = int(NotificationPlacement::popover), Popup = int(NotificationPlacement::popup) };
    Q_ENUM(Value)
};

// The one accent colour of the notification views.
class NotificationStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor accent READ accent CONSTANT)
public:
    using QObject::QObject;
    static QColor accent() { return QColor::fromRgbF(1.0f, 0.42f, 0.239f, 1.0f); }
};

// The properties share one signal, so a new title also makes the widths and gaps be read again; in
// return, a placement switch that alters several of them needs a single emission.
class StandardNotificationModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::notifications::NotificationEntry notification READ notification WRITE setNotification NOTIFY changed)
    Q_PROPERTY(int placement READ placementValue WRITE setPlacementValue NOTIFY changed)
    Q_PROPERTY(double spaceWidth READ spaceWidth WRITE setSpaceWidth NOTIFY changed)
    Q_PROPERTY(double spaceHeight READ spaceHeight WRITE setSpaceHeight NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(bool showsTitle READ showsTitle NOTIFY changed)
    Q_PROPERTY(bool showsBody READ showsBody NOTIFY changed)
    Q_PROPERTY(bool showsCallToAction READ showsCallToAction NOTIFY changed)
    Q_PROPERTY(QString callToActionTitle READ callToActionTitle NOTIFY changed)
    Q_PROPERTY(bool isPopup READ isPopup NOTIFY changed)
    Q_PROPERTY(double width READ width NOTIFY changed)
    Q_PROPERTY(double inset READ inset NOTIFY changed)
    Q_PROPERTY(double bodyCap READ bodyCap NOTIFY changed)
    Q_PROPERTY(double bodyTopPadding READ bodyTopPadding NOTIFY changed)
    Q_PROPERTY(double callToActionTopPadding READ callToActionTopPadding NOTIFY changed)
    Q_PROPERTY(double bodyLineSpacing READ bodyLineSpacing NOTIFY changed)

public:
    explicit StandardNotificationModel(QObject* parent = nullptr);

    NotificationEntry notification() const { return notification_; }
    void setNotification(const NotificationEntry& notification);
    NotificationPlacement placement() const { return placement_; }
    void setPlacement(NotificationPlacement placement);
    int placementValue() const { return int(placement_); }
    // The cast does not check its range. An int that names neither placement is stored as it is,
    // and StandardLayout::of and isPopup then treat it as a popover.
    void setPlacementValue(int placement) { setPlacement(NotificationPlacement(placement)); }
    double spaceWidth() const { return space_.width(); }
    void setSpaceWidth(double width);
    double spaceHeight() const { return space_.height(); }
    void setSpaceHeight(double height);

    QString title() const { return notification_.title(); }
    QString body() const { return notification_.body(); }
    bool showsTitle() const { return !title().isEmpty(); }
    bool showsBody() const { return !body().isEmpty(); }
    bool showsCallToAction() const { return notification_.hasCallToAction(); }
    QString callToActionTitle() const { return notification_.callToActionTitle(); }
    bool isPopup() const { return placement_ == NotificationPlacement::popup; }
    // A space 1218 wide gives 320 in a popover and 440 in a popup; a space of 280 gives 280 in
    // both.
    double width() const { return standardWidth(placement_, space_.width()); }
    double inset() const { return StandardLayout::of(placement_).inset; }
    // A space 606 high gives 446; from 220 downwards the cap stays at 60.
    double bodyCap() const { return standardBodyCap(space_.height()); }
    // The gap, 6 in a popover and 10 in a popup, goes with the title, so a body without one gets
    // no padding above it.
    double bodyTopPadding() const { return showsTitle() ? StandardLayout::of(placement_).titleGap : 0; }
    double callToActionTopPadding() const { return StandardLayout::of(placement_).callToActionGap; }
    double bodyLineSpacing() const { return StandardLayout::of(placement_).bodyLineSpacing; }

    Q_INVOKABLE void openCallToAction();

signals:
    void changed();
    void openLink(const QUrl& url);

private:
    NotificationEntry notification_;
    NotificationPlacement placement_ = NotificationPlacement::popover;
    QSizeF space_;
};

// A custom page fitted into its space. It owns the page view's model, which it feeds the content
// and the zoom; the height the page reports sizes the frame until the content changes.
class CustomNotificationModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::notifications::NotificationEntry notification READ notification WRITE setNotification NOTIFY notificationChanged)
    Q_PROPERTY(double spaceWidth READ spaceWidth WRITE setSpaceWidth NOTIFY frameChanged)
    Q_PROPERTY(double spaceHeight READ spaceHeight WRITE setSpaceHeight NOTIFY frameChanged)
    Q_PROPERTY(double frameWidth READ frameWidth NOTIFY frameChanged)
    Q_PROPERTY(double frameHeight READ frameHeight NOTIFY frameChanged)
    Q_PROPERTY(double zoom READ zoom NOTIFY frameChanged)
    Q_PROPERTY(quenda::CustomNotificationWebViewModel* webModel READ webModel CONSTANT)
    // Whether the web engine runs in this program; without it the page shows its plain text.
    Q_PROPERTY(bool canShowPage READ canShowPage CONSTANT)
    Q_PROPERTY(QString plainText READ plainText NOTIFY notificationChanged)

public:
    explicit CustomNotificationModel(QObject* parent = nullptr);

    NotificationEntry notification() const { return notification_; }
    void setNotification(const NotificationEntry& notification);
    double spaceWidth() const { return space_.width(); }
    void setSpaceWidth(double width);
    double spaceHeight() const { return space_.height(); }
    void setSpaceHeight(double height);

    FittedFrame frame() const;
    double frameWidth() const { return frame().width; }
    double frameHeight() const { return frame().height; }
    double zoom() const { return frame().zoom; }
    std::optional<double> contentHeight() const { return contentHeight_; }
    // The object is a member, so its address never changes, which lets the property be CONSTANT.
    // It stays owned here and callers must not delete it.
    CustomNotificationWebViewModel* webModel() { return &webModel_; }
    // The property is CONSTANT, so a binding that has read false is not told of a later start: the
    // web engine has to be initialised before the views first read this.
    static bool canShowPage();
    QString plainText() const { return notification_.plainText(); }

signals:
    // Sent by each setNotification call, even for an equal entry, whereas frameChanged needs
    // different content, a new space or a new reported height.
    void notificationChanged();
    void frameChanged();
    void openLink(const QUrl& url);

private:
    void pushZoom();

    NotificationEntry notification_;
    // Starts as QSizeF's invalid -1 × -1, for which fittedFrame returns an empty frame.
    QSizeF space_;
    std::optional<double> contentHeight_;
    // Declared last and so destroyed first: its callbacks capture the owner and write
    // `contentHeight_`, which is still alive at that point.
    CustomNotificationWebViewModel webModel_;
};

// Sizes a scroller to its content up to a cap. The view writes both heights and reads the frame
// back: with a cap of 400, content of 250 gives a frame of 250 without indicators, and content of
// 900 gives 400 with them.
class HeightCappedScrollModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double maxHeight READ maxHeight WRITE setMaxHeight NOTIFY changed)
    Q_PROPERTY(double contentHeight READ contentHeight WRITE setContentHeight NOTIFY changed)
    Q_PROPERTY(double frameHeight READ frameHeight NOTIFY changed)
    Q_PROPERTY(bool showsIndicators READ showsIndicators NOTIFY changed)

public:
    using QObject::QObject;

    double maxHeight() const { return maxHeight_; }
    void setMaxHeight(double height);
    double contentHeight() const { return contentHeight_; }
    void setContentHeight(double height);
    double frameHeight() const { return cappedScrollHeight(maxHeight_, contentHeight_); }
    bool showsIndicators() const { return cappedScrollShowsIndicators(maxHeight_, contentHeight_); }

signals:
    void changed();

private:
    // At 0 the frame is 0 high whatever the content, so nothing shows until a cap is set.
    double maxHeight_ = 0;
    double contentHeight_ = 0;
};

} // namespace quenda::notifications

#pragma once

// Marking a control as an anchor of the guided tour, and the per-window collection of the anchors'
// frames that the tour overlay reads. In QML:
//     SettingsToolbarButton { OnboardingAnchor.name: "chromeSettingsButton" }
// and an overlay in the same window finds the frames in `OnboardingAnchor.registry.frames`, a map
// from identifier to rectangle in window coordinates.

#include <Quenda2/ui/OnboardingAnchorID.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QQuickItem;
class QQuickWindow;

namespace quenda::ui {

// A frame may be reported when its origin and size are finite and its size is not negative;
// an empty (zero-sized) frame is usable.
bool isUsableAnchorFrame(const QRectF& frame);

// The frames of the anchors on screen in one window. Each marked control is a reporter; the frames
// combine in the order the reporters were added, so when two report the same identifier the later
// one replaces the earlier. A reporter whose frame is not usable contributes nothing.
// Which anchors are on screen is reported at once; where a moved one now lies is taken at once only
// while something follows the frames (a tour's step on screen), else when the frames are next read,
// so that a scrolled list's anchors cost nothing in its frames while no tour looks at them.
class OnboardingAnchorRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each window has one; reach it through OnboardingAnchor.registry")
    Q_PROPERTY(QVariantMap frames READ frameMap NOTIFY framesChanged)

public:
    using Frames = std::map<OnboardingAnchorID, QRectF>;
    using ReporterID = std::uint64_t;
    // Where a reporter's item lies in the window now.
    using Place = std::function<QRectF()>;

    explicit OnboardingAnchorRegistry(QObject* parent = nullptr);

    // The window's registry, made on first use and owned by the window.
    static OnboardingAnchorRegistry* forWindow(QQuickWindow* window);

    ReporterID addReporter(Place place = {});
    // What the reporter shows now: an identifier and its frame in window coordinates, or nothing.
    void report(ReporterID reporter, std::optional<OnboardingAnchorID> id, const QRectF& frame);
    // The reporter's item moved in the window: its place is taken now while the frames are followed,
    // else when they are next read.
    void moved(ReporterID reporter);
    void removeReporter(ReporterID reporter);

    // One more (or one fewer) of those that lay something from the frames as they move; the first
    // takes every moved reporter's place.
    void follow();
    void unfollow();
    bool isFollowed() const { return followers_ > 0; }

    // The moved reporters' places are taken first.
    const Frames& frames() const;
    std::optional<QRectF> frame(OnboardingAnchorID id) const;

    // Keys are the identifiers' raw values.
    QVariantMap frameMap() const;
    Q_INVOKABLE bool hasAnchor(const QString& rawID) const;
    // The anchor's frame; an empty rectangle at the origin when it is not on screen (ask hasAnchor).
    Q_INVOKABLE QRectF frameOf(const QString& rawID) const;

Q_SIGNALS:
    // Only when the combined frames change.
    void framesChanged();

private:
    struct Report {
        std::optional<OnboardingAnchorID> id;
        QRectF frame;
        Place place;
        bool moved = false;
    };

    // Takes the places of the moved reporters; true when one changed.
    bool takeMovedPlaces() const;
    // Combines the reports; true when the frames changed.
    bool combine() const;
    void recombine();

    // Lazily brought up to date by the readers, hence mutable.
    mutable std::map<ReporterID, Report> reports_; // in the order the reporters were added
    mutable bool anyMoved_ = false;
    mutable Frames frames_;
    ReporterID nextReporter_ = 1;
    int followers_ = 0;
};

// The attached object behind `OnboardingAnchor.name`: it reports the frame of the item it is
// attached to, in window coordinates, whenever the item or one of its ancestors moves or resizes,
// and withdraws it while the item is hidden, has no window or names no identifier. An item that
// names none watches nothing, as each row of a long list does but the one the tour points at.
class OnboardingAnchorAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool isMarked READ isMarked NOTIFY nameChanged)
    Q_PROPERTY(quenda::ui::OnboardingAnchorRegistry* registry READ registry NOTIFY registryChanged)

public:
    explicit OnboardingAnchorAttached(QObject* attachee);
    ~OnboardingAnchorAttached() override;

    QString name() const { return name_; }
    // A text that names no identifier marks nothing, as an unmarked item.
    void setName(const QString& name);
    bool isMarked() const { return id_.has_value(); }
    std::optional<OnboardingAnchorID> anchorID() const { return id_; }

    // The registry of the item's window; null while it has none.
    OnboardingAnchorRegistry* registry() const { return registry_; }

    // Reports again at once (layout changes report by themselves).
    void update();

Q_SIGNALS:
    void nameChanged();
    void registryChanged();

private:
    void watchAncestors();
    void attachToWindow();
    void moved();
    QRectF place() const;

    QPointer<QQuickItem> item_;
    QString name_;
    std::optional<OnboardingAnchorID> id_;
    QPointer<OnboardingAnchorRegistry> registry_;
    OnboardingAnchorRegistry::ReporterID reporter_ = 0;
    std::vector<QMetaObject::Connection> ancestorWatches_;
};

// `OnboardingAnchor.name: "<identifier>"` on any item marks it; `OnboardingAnchor.registry` reads
// the frames of its window.
class OnboardingAnchor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Attached only: OnboardingAnchor.name")
    QML_ATTACHED(quenda::ui::OnboardingAnchorAttached)

public:
    static OnboardingAnchorAttached* qmlAttachedProperties(QObject* object);
};

} // namespace quenda::ui

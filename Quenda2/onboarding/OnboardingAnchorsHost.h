#pragma once

// What a screen that lays a tour overlay keeps of its window's anchor frames, and which host it
// is. The frames are replaced only when an identifier comes or goes or a frame moves by more than
// a quarter point, so sub-point jitter starts no new layout of the overlay. Place one in the
// window: it reads that window's registry. `localFrames` holds the same frames in the host's own
// coordinates, kept current as the host moves in the window (a window that flies to its size with
// its content centred, a scene scaling in, a bar above): a layer filled by the host lays its
// highlights from them. A host that does not follow (`following: false`, a tour overlay while it
// shows no step) keeps which anchors are on screen but lets their places lag until it follows
// again, so that a list scrolled under no tour reports nothing.
//     OnboardingAnchorsHost { id: anchorsHost; host: OnboardingAnchorsHost.Settings }
//     ... anchorsHost.frameIn("settingsImportCategories", overlay)

#include <Quenda2/onboarding/OnboardingHighlightGeometry.h>
#include <Quenda2/ui/OnboardingAnchor.h>

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>
#include <vector>

namespace quenda::onboarding {

class OnboardingAnchorsHost : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Host host READ hostValue WRITE setHostValue NOTIFY hostChanged)
    // Raw identifier to frame, in window coordinates.
    Q_PROPERTY(QVariantMap frames READ frameMap NOTIFY framesChanged)
    // Raw identifier to frame, in this item's coordinates.
    Q_PROPERTY(QVariantMap localFrames READ localFrameMap NOTIFY localFramesChanged)
    // Whether the frames follow the anchors as they move.
    Q_PROPERTY(bool following READ following WRITE setFollowing NOTIFY followingChanged)

public:
    // The places that draw an overlay, as OnboardingHost.
    enum class Host { Main, Settings, PrintEditor };
    Q_ENUM(Host)

    using Frames = std::map<ui::OnboardingAnchorID, QRectF>;

    explicit OnboardingAnchorsHost(QQuickItem* parent = nullptr);
    ~OnboardingAnchorsHost() override;

    OnboardingHost host() const { return host_; }
    void setHost(OnboardingHost host);
    Host hostValue() const { return static_cast<Host>(host_); }
    void setHostValue(Host host) { setHost(static_cast<OnboardingHost>(host)); }

    // A host that does not follow reads the places anew each time it is asked.
    const Frames& anchors() const;
    std::optional<QRectF> frame(ui::OnboardingAnchorID id) const;
    QVariantMap frameMap() const;
    QVariantMap localFrameMap() const { return localFrames_; }
    bool following() const { return following_; }
    void setFollowing(bool following);
    // Takes the registry's frames when they differ from those kept (also used without a window).
    void takeFrames(const Frames& frames);
    // Another registry than the window's (tests).
    void setRegistry(ui::OnboardingAnchorRegistry* registry);

    Q_INVOKABLE bool hasAnchor(const QString& rawID) const;
    // The anchor's frame in `item`'s coordinates; an empty rectangle when it is not on screen.
    Q_INVOKABLE QRectF frameIn(const QString& rawID, QQuickItem* item) const;

Q_SIGNALS:
    void hostChanged();
    void framesChanged();
    void localFramesChanged();
    void followingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void watchAncestors();
    void updateLocalFrames();
    // Brings the kept frames up to the registry's without announcing it (a host that does not follow).
    void catchUp() const;

    OnboardingHost host_ = OnboardingHost::main;
    QPointer<ui::OnboardingAnchorRegistry> registry_;
    QMetaObject::Connection registryWatch_;
    mutable Frames frames_;
    std::vector<QMetaObject::Connection> ancestorWatches_;
    QVariantMap localFrames_;
    bool following_ = true;
};

} // namespace quenda::onboarding

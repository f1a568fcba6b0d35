/*
 * Holds the anchor frames that the window's registry reports, in scene coordinates, and a second
 * set mapped into this item's own. Entering a window picks the registry; its reports go through
 * takeFrames, which drops differences within the tolerance, and on to updateLocalFrames. When this
 * item or an ancestor moves, only the local set is worked out again. While the host is not
 * following, the getters fetch the registry's frames as they are read and announce nothing. Calls
 * to follow() and unfollow() must stay paired for each registry, which setFollowing, setRegistry
 * and the destructor share between them.
 */
#include <Quenda2/onboarding/OnboardingAnchorsHost.h>

#include <Quenda2/export/ExportScreenController.h>

#include <QQuickWindow>

namespace quenda::onboarding {

namespace {
constexpr double frameTolerance = 0.25;
}

OnboardingAnchorsHost::OnboardingAnchorsHost(QQuickItem* parent) : QQuickItem(parent)
{
    watchAncestors();
}

// Gives back a follow() still held, as the registry belongs to the window and not to this item.
OnboardingAnchorsHost::~OnboardingAnchorsHost()
{
    if (registry_ && following_) {
        registry_->unfollow();
    }
}

void OnboardingAnchorsHost::setFollowing(bool following)
{
    if (following == following_) {
        return;
    }
    following_ = following;
    if (registry_) {
        if (following_) {
            registry_->follow();
            // The local frames are updated even if takeFrames sees no difference: a read through
            // catchUp may already have put the new frames in frames_ without touching the local
            // set.
            takeFrames(registry_->frames());
            updateLocalFrames();
        } else {
            registry_->unfollow();
        }
    }
    emit followingChanged();
}

const OnboardingAnchorsHost::Frames& OnboardingAnchorsHost::anchors() const
{
    catchUp();
    return frames_;
}

void OnboardingAnchorsHost::catchUp() const
{
    // The reader (a tour's layout as its step appears) gets the places of now; announcing them
    // here would lay the overlay out again from inside its own layout.
    if (registry_ && !following_) {
        frames_ = registry_->frames();
    }
}

void OnboardingAnchorsHost::setHost(OnboardingHost host)
{
    if (host == host_) {
        return;
    }
    host_ = host;
    emit hostChanged();
}

// anchors() returns frames_ itself after refreshing it, so the iterator can be compared with
// frames_.end(). Calling anchors() again instead could replace the map under the iterator.
std::optional<QRectF> OnboardingAnchorsHost::frame(ui::OnboardingAnchorID id) const
{
    const auto found = anchors().find(id);
    if (found == frames_.end()) {
        return std::nullopt;
    }
    return found->second;
}

QVariantMap OnboardingAnchorsHost::frameMap() const
{
    QVariantMap map;
    for (const auto& [id, rect] : anchors()) {
        map.insert(QString::fromUtf8(ui::rawValue(id).data(), static_cast<qsizetype>(ui::rawValue(id).size())), rect);
    }
    return map;
}

void OnboardingAnchorsHost::takeFrames(const Frames& frames)
{
    // The comparison is with the frames held, not with the last report, so a slow drift in small
    // steps adds up until it is taken.
    if (!exportscreens::onboardingAnchorFramesDiffer(frames_, frames, frameTolerance)) {
        return;
    }
    frames_ = frames;
    emit framesChanged();
    updateLocalFrames();
}

// The window's frames as this item sees them: recomputed when they change and whenever this item
// or an ancestor moves, scales or is resized (a scale turns about its item's centre), since the
// host's place in the window changes the frames' local coordinates without a new report.
void OnboardingAnchorsHost::updateLocalFrames()
{
    QVariantMap map;
    for (const auto& [id, rect] : frames_) {
        const auto raw = ui::rawValue(id);
        map.insert(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())), mapRectFromScene(rect));
    }
    // One layout pass can fire several of the watched signals; those that leave the map equal
    // announce nothing.
    if (map != localFrames_) {
        localFrames_ = std::move(map);
        emit localFramesChanged();
    }
}

// Builds the whole list of watches again, from this item up to the root. The old connections go
// first, or former ancestors would still trigger updates and the present ones would do so twice.
void OnboardingAnchorsHost::watchAncestors()
{
    for (const QMetaObject::Connection& watch : ancestorWatches_) {
        disconnect(watch);
    }
    ancestorWatches_.clear();
    for (QQuickItem* node = this; node != nullptr; node = node->parentItem()) {
        for (const auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                                  &QQuickItem::heightChanged, &QQuickItem::scaleChanged, &QQuickItem::rotationChanged}) {
            ancestorWatches_.push_back(connect(node, signal, this, &OnboardingAnchorsHost::updateLocalFrames));
        }
        // A new parent anywhere in the chain changes which items lie above it, so the chain is
        // walked again before the frames are mapped.
        ancestorWatches_.push_back(connect(node, &QQuickItem::parentChanged, this, [this] {
            watchAncestors();
            updateLocalFrames();
        }));
    }
}

void OnboardingAnchorsHost::setRegistry(ui::OnboardingAnchorRegistry* registry)
{
    if (registry == registry_) {
        return;
    }
    QObject::disconnect(registryWatch_);
    // The old registry is released before registry_ changes; afterwards its follow() could no
    // longer be paired.
    if (registry_ && following_) {
        registry_->unfollow();
    }
    registry_ = registry;
    if (registry_ && following_) {
        registry_->follow();
    }
    if (registry_) {
        // Connected whether or not the host is following; following only adds the follow() call.
        registryWatch_ = connect(registry_, &ui::OnboardingAnchorRegistry::framesChanged, this,
                                 [this] { takeFrames(registry_ ? registry_->frames() : Frames{}); });
        takeFrames(registry_->frames());
    } else {
        // Without a window there are no anchors, so the frames of the last one are replaced by an
        // empty set.
        takeFrames({});
    }
}

bool OnboardingAnchorsHost::hasAnchor(const QString& rawID) const
{
    const auto id = ui::onboardingAnchorID(rawID.toStdString());
    return id && anchors().count(*id) > 0;
}

// An unknown name or an anchor without a frame gives an empty rectangle; without an item the frame
// stays in scene coordinates.
QRectF OnboardingAnchorsHost::frameIn(const QString& rawID, QQuickItem* item) const
{
    const auto id = ui::onboardingAnchorID(rawID.toStdString());
    const std::optional<QRectF> found = id ? frame(*id) : std::nullopt;
    if (!found) {
        return {};
    }
    if (!item) {
        return *found;
    }
    return QRectF(item->mapFromScene(found->topLeft()), found->size());
}

void OnboardingAnchorsHost::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    // Qt reports this change on entering a window and, with a null window, on leaving it. The
    // local frames are mapped again even if the registry reports equal frames, since the item's
    // place in the scene may differ.
    if (change == ItemSceneChange) {
        setRegistry(data.window ? ui::OnboardingAnchorRegistry::forWindow(data.window) : nullptr);
        updateLocalFrames();
    }
}

} // namespace quenda::onboarding

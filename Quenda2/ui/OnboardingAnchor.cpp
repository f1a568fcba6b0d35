/*
 * Keeps, per window, a map from anchor identifiers to the scene rectangles of the items that carry
 * them. An attached object on an item registers as a reporter with its window's registry, sends
 * its identifier and place through report, and passes on geometry changes through moved. The
 * registry merges the reports into frames_ and emits framesChanged when a report or a followed
 * move alters the merged map. Moves are measured at once only while someone follows; otherwise
 * they are marked and measured on the next read or the first follow.
 */
#include <Quenda2/ui/OnboardingAnchor.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

namespace quenda::ui {

bool isUsableAnchorFrame(const QRectF& frame)
{
    // NaN and infinity fail, and so do negative sizes; a zero size passes, so an empty but placed
    // item still counts.
    return std::isfinite(frame.x()) && std::isfinite(frame.y()) && std::isfinite(frame.width())
           && std::isfinite(frame.height()) && frame.width() >= 0 && frame.height() >= 0;
}

// ---- OnboardingAnchorRegistry ---------------------------------------------------------------

OnboardingAnchorRegistry::OnboardingAnchorRegistry(QObject* parent) : QObject(parent) {}

OnboardingAnchorRegistry* OnboardingAnchorRegistry::forWindow(QQuickWindow* window)
{
    if (window == nullptr) {
        return nullptr;
    }
    // The registry is a direct child of its window: the window owns it and later calls find the
    // same one, so reporters and readers of a window share it.
    if (auto* existing = window->findChild<OnboardingAnchorRegistry*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new OnboardingAnchorRegistry(window);
}

OnboardingAnchorRegistry::ReporterID OnboardingAnchorRegistry::addReporter(Place place)
{
    const ReporterID reporter = nextReporter_++;
    reports_.emplace(reporter, Report{std::nullopt, QRectF(), std::move(place)});
    return reporter;
}

void OnboardingAnchorRegistry::report(ReporterID reporter, std::optional<OnboardingAnchorID> id, const QRectF& frame)
{
    const auto found = reports_.find(reporter);
    if (found == reports_.end()) {
        return;
    }
    // The frame given here is fresh, so a pending move is settled. anyMoved_ may stay set;
    // takeMovedPlaces then finds nothing marked and reports no change.
    found->second.moved = false;
    // A report that changes nothing leaves the combined frames as they are.
    if (found->second.id == id && found->second.frame == frame) {
        return;
    }
    found->second.id = id;
    found->second.frame = frame;
    recombine();
}

void OnboardingAnchorRegistry::moved(ReporterID reporter)
{
    const auto found = reports_.find(reporter);
    if (found == reports_.end() || !found->second.place) {
        return;
    }
    // With no follower a move costs just a flag: ten moves during an animation lead to one
    // measurement at the next read.
    if (!isFollowed()) {
        found->second.moved = true;
        anyMoved_ = true;
        return;
    }
    const QRectF frame = found->second.place();
    found->second.moved = false;
    if (frame != found->second.frame) {
        found->second.frame = frame;
        recombine();
    }
}

void OnboardingAnchorRegistry::removeReporter(ReporterID reporter)
{
    if (reports_.erase(reporter) > 0) {
        recombine();
    }
}

void OnboardingAnchorRegistry::follow()
{
    // Only the step from 0 to 1 followers has to catch up, since moves are measured at once while
    // anyone follows.
    if (followers_++ == 0 && takeMovedPlaces()) {
        recombine();
    }
}

void OnboardingAnchorRegistry::unfollow()
{
    if (followers_ > 0) {
        --followers_;
    }
}

const OnboardingAnchorRegistry::Frames& OnboardingAnchorRegistry::frames() const
{
    // A reader asks for the places now: those that moved unfollowed are taken as it reads, and
    // announced to nobody, since nobody followed them.
    if (takeMovedPlaces()) {
        combine();
    }
    return frames_;
}

std::optional<QRectF> OnboardingAnchorRegistry::frame(OnboardingAnchorID id) const
{
    const Frames& all = frames();
    const auto found = all.find(id);
    if (found == all.end()) {
        return std::nullopt;
    }
    return found->second;
}

QVariantMap OnboardingAnchorRegistry::frameMap() const
{
    QVariantMap map;
    for (const auto& [id, rect] : frames()) {
        const std::string_view raw = rawValue(id);
        map.insert(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())), rect);
    }
    return map;
}

bool OnboardingAnchorRegistry::hasAnchor(const QString& rawID) const
{
    const auto id = onboardingAnchorID(rawID.toStdString());
    return id && frames().contains(*id);
}

QRectF OnboardingAnchorRegistry::frameOf(const QString& rawID) const
{
    const auto id = onboardingAnchorID(rawID.toStdString());
    if (!id) {
        return {};
    }
    return frame(*id).value_or(QRectF());
}

bool OnboardingAnchorRegistry::takeMovedPlaces() const
{
    if (!anyMoved_) {
        return false;
    }
    anyMoved_ = false;
    bool changed = false;
    for (auto& [reporter, report] : reports_) {
        if (!report.moved) {
            continue;
        }
        report.moved = false;
        const QRectF frame = report.place();
        if (frame != report.frame) {
            report.frame = frame;
            changed = true;
        }
    }
    return changed;
}

bool OnboardingAnchorRegistry::combine() const
{
    // Built from scratch so that withdrawn identifiers drop out. If two reporters name the same
    // identifier, the one visited later wins. The result is compared with frames_ so that an
    // unchanged map causes no signal.
    Frames combined;
    for (const auto& [reporter, report] : reports_) {
        if (report.id && isUsableAnchorFrame(report.frame)) {
            combined[*report.id] = report.frame;
        }
    }
    if (combined == frames_) {
        return false;
    }
    frames_ = std::move(combined);
    return true;
}

void OnboardingAnchorRegistry::recombine()
{
    if (combine()) {
        emit framesChanged();
    }
}

// ---- OnboardingAnchorAttached ---------------------------------------------------------------

OnboardingAnchorAttached::OnboardingAnchorAttached(QObject* attachee)
    : QObject(attachee)
    , item_(qobject_cast<QQuickItem*>(attachee))
{
    if (!item_) {
        return;
    }
    connect(item_, &QQuickItem::visibleChanged, this, &OnboardingAnchorAttached::update);
    connect(item_, &QQuickItem::windowChanged, this, [this] {
        attachToWindow();
        update();
    });
    attachToWindow();
}

OnboardingAnchorAttached::~OnboardingAnchorAttached()
{
    // The registry holds a callback that captures this, so the reporter must be gone before this
    // object is.
    if (registry_) {
        registry_->removeReporter(reporter_);
    }
}

void OnboardingAnchorAttached::setName(const QString& name)
{
    if (name == name_) {
        return;
    }
    name_ = name;
    const bool wasMarked = id_.has_value();
    id_ = onboardingAnchorID(name.toStdString());
    // Watches are rebuilt only when the item gains or loses a valid identifier; a change from one
    // valid identifier to another leaves the same ancestors to watch.
    if (id_.has_value() != wasMarked) {
        watchAncestors();
    }
    emit nameChanged();
    update();
}

void OnboardingAnchorAttached::update()
{
    if (!registry_) {
        return;
    }
    if (!item_ || !id_ || !item_->isVisible()) {
        // A hidden or unnamed item withdraws its frame but stays registered, so showing it again
        // needs just another report. isVisible also covers hidden ancestors.
        registry_->report(reporter_, std::nullopt, {});
        return;
    }
    registry_->report(reporter_, id_, place());
}

QRectF OnboardingAnchorAttached::place() const
{
    // Scene coordinates take in the ancestors: a 40 x 20 item at (10, 5) in a plain parent at
    // (100, 50) of the scene gives (110, 55, 40, 20). A rotated item gives its bounding rectangle.
    return item_ ? item_->mapRectToScene(QRectF(0, 0, item_->width(), item_->height())) : QRectF();
}

void OnboardingAnchorAttached::moved()
{
    if (registry_ && item_ && id_ && item_->isVisible()) {
        registry_->moved(reporter_);
    }
}

// Every ancestor's move shifts the item in the window, and a new parent changes the chain. An item
// that names no identifier has no place to report and watches nothing.
void OnboardingAnchorAttached::watchAncestors()
{
    // Old connections go first; otherwise each new parent would add a second set, and former
    // ancestors would still trigger moves.
    for (const QMetaObject::Connection& watch : ancestorWatches_) {
        disconnect(watch);
    }
    ancestorWatches_.clear();
    if (!id_ || !item_) {
        return;
    }
    ancestorWatches_.push_back(connect(item_, &QQuickItem::widthChanged, this, &OnboardingAnchorAttached::moved));
    ancestorWatches_.push_back(connect(item_, &QQuickItem::heightChanged, this, &OnboardingAnchorAttached::moved));
    for (QQuickItem* node = item_; node != nullptr; node = node->parentItem()) {
        for (const auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::scaleChanged,
                                  &QQuickItem::rotationChanged}) {
            ancestorWatches_.push_back(connect(node, signal, this, &OnboardingAnchorAttached::moved));
        }
        ancestorWatches_.push_back(connect(node, &QQuickItem::parentChanged, this, [this] {
            // A new parent can change visibility as well as place, so a full update follows the
            // new watches; moved would not withdraw an item that became hidden.
            watchAncestors();
            update();
        }));
    }
}

void OnboardingAnchorAttached::attachToWindow()
{
    OnboardingAnchorRegistry* next = OnboardingAnchorRegistry::forWindow(item_ ? item_->window() : nullptr);
    if (next == registry_) {
        return;
    }
    if (registry_) {
        registry_->removeReporter(reporter_);
    }
    registry_ = next;
    // The new reporter starts with no identifier, so an item that already has one must be sent
    // through update afterwards, as the windowChanged handler does.
    reporter_ = registry_ ? registry_->addReporter([this] { return place(); }) : 0;
    emit registryChanged();
}

// ---- OnboardingAnchor -----------------------------------------------------------------------

OnboardingAnchorAttached* OnboardingAnchor::qmlAttachedProperties(QObject* object)
{
    return new OnboardingAnchorAttached(object);
}

} // namespace quenda::ui

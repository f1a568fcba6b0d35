#include <Quenda2/ui/OnboardingAnchor.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

namespace quenda::ui {

bool isUsableAnchorFrame(const QRectF& frame)
{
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
    if (auto* existing = window->findChild<OnboardingAnchorRegistry*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new OnboardingAnchorRegistry(window);
}

OnboardingAnchorRegistry::ReporterID OnboardingAnchorRegistry::addReporter()
{
    const ReporterID reporter = nextReporter_++;
    reports_.emplace(reporter, Report{});
    return reporter;
}

void OnboardingAnchorRegistry::report(ReporterID reporter, std::optional<OnboardingAnchorID> id, const QRectF& frame)
{
    const auto found = reports_.find(reporter);
    if (found == reports_.end()) {
        return;
    }
    // Every move of an ancestor reports again (a scrolled list's rows, each frame); a report that
    // changes nothing, as an unnamed anchor's always does, leaves the combined frames as they are.
    if (found->second.id == id && found->second.frame == frame) {
        return;
    }
    found->second = Report{id, frame};
    recombine();
}

void OnboardingAnchorRegistry::removeReporter(ReporterID reporter)
{
    if (reports_.erase(reporter) > 0) {
        recombine();
    }
}

std::optional<QRectF> OnboardingAnchorRegistry::frame(OnboardingAnchorID id) const
{
    const auto found = frames_.find(id);
    if (found == frames_.end()) {
        return std::nullopt;
    }
    return found->second;
}

QVariantMap OnboardingAnchorRegistry::frameMap() const
{
    QVariantMap map;
    for (const auto& [id, rect] : frames_) {
        const std::string_view raw = rawValue(id);
        map.insert(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())), rect);
    }
    return map;
}

bool OnboardingAnchorRegistry::hasAnchor(const QString& rawID) const
{
    const auto id = onboardingAnchorID(rawID.toStdString());
    return id && frames_.contains(*id);
}

QRectF OnboardingAnchorRegistry::frameOf(const QString& rawID) const
{
    const auto id = onboardingAnchorID(rawID.toStdString());
    if (!id) {
        return {};
    }
    return frame(*id).value_or(QRectF());
}

void OnboardingAnchorRegistry::recombine()
{
    Frames combined;
    for (const auto& [reporter, report] : reports_) {
        if (report.id && isUsableAnchorFrame(report.frame)) {
            combined[*report.id] = report.frame;
        }
    }
    if (combined != frames_) {
        frames_ = std::move(combined);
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
    connect(item_, &QQuickItem::widthChanged, this, &OnboardingAnchorAttached::update);
    connect(item_, &QQuickItem::heightChanged, this, &OnboardingAnchorAttached::update);
    connect(item_, &QQuickItem::visibleChanged, this, &OnboardingAnchorAttached::update);
    connect(item_, &QQuickItem::windowChanged, this, [this] {
        attachToWindow();
        update();
    });
    watchAncestors();
    attachToWindow();
}

OnboardingAnchorAttached::~OnboardingAnchorAttached()
{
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
    id_ = onboardingAnchorID(name.toStdString());
    emit nameChanged();
    update();
}

void OnboardingAnchorAttached::update()
{
    if (!registry_) {
        return;
    }
    if (!item_ || !id_ || !item_->isVisible()) {
        registry_->report(reporter_, std::nullopt, {});
        return;
    }
    const QRectF local(0, 0, item_->width(), item_->height());
    registry_->report(reporter_, id_, item_->mapRectToScene(local));
}

// Every ancestor's move shifts the item in the window, and a new parent changes the chain.
void OnboardingAnchorAttached::watchAncestors()
{
    for (const QMetaObject::Connection& watch : ancestorWatches_) {
        disconnect(watch);
    }
    ancestorWatches_.clear();
    for (QQuickItem* node = item_; node != nullptr; node = node->parentItem()) {
        ancestorWatches_.push_back(connect(node, &QQuickItem::xChanged, this, &OnboardingAnchorAttached::update));
        ancestorWatches_.push_back(connect(node, &QQuickItem::yChanged, this, &OnboardingAnchorAttached::update));
        ancestorWatches_.push_back(connect(node, &QQuickItem::scaleChanged, this, &OnboardingAnchorAttached::update));
        ancestorWatches_.push_back(
            connect(node, &QQuickItem::rotationChanged, this, &OnboardingAnchorAttached::update));
        ancestorWatches_.push_back(connect(node, &QQuickItem::parentChanged, this, [this] {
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
    reporter_ = registry_ ? registry_->addReporter() : 0;
    emit registryChanged();
}

// ---- OnboardingAnchor -----------------------------------------------------------------------

OnboardingAnchorAttached* OnboardingAnchor::qmlAttachedProperties(QObject* object)
{
    return new OnboardingAnchorAttached(object);
}

} // namespace quenda::ui

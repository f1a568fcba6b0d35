/*
 * Collects the scene rectangles of named items into one map per window. An attached
 * EditorControlFrame re-reads its item on every frame of the window and passes changes to the
 * window's EditorControlFrameMap, which keeps them per name and publishes a merged result. Hiding
 * the item, clearing its name, changing window and destruction all end in a withdrawal.
 */
#include <vEditorEngine/controls/EditorControlFrames.h>

#include <algorithm>

namespace ve {

EditorControlFrames mergeControlFrames(EditorControlFrames accumulated, const EditorControlFrames& next)
{
    for (const auto& [name, rect] : next) {
        accumulated[name] = rect;
    }
    return accumulated;
}

EditorControlFrames controlFrameReport(const QString& name, const QRectF& rect)
{
    if (name.isEmpty()) {
        return {};
    }
    return {{name, rect}};
}

EditorControlFrameMap* EditorControlFrameMap::of(QQuickWindow* window)
{
    if (window == nullptr) {
        return nullptr;
    }
    // The map is stored nowhere but in the window's child list, so this lookup is what keeps it to
    // one per window.
    if (auto* existing = window->findChild<EditorControlFrameMap*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new EditorControlFrameMap(window);
}

QVariantMap EditorControlFrameMap::framesForQml() const
{
    QVariantMap result;
    for (const auto& [name, rect] : frames_) {
        result.insert(name, rect);
    }
    return result;
}

void EditorControlFrameMap::report(const QObject* reporter, const QString& name, const QRectF& rect)
{
    // Every name is searched, not just the new one, because the reporter may have been renamed
    // since its last report. Appending afterwards makes it the newest under its name.
    for (auto& [key, list] : reports_) {
        std::erase_if(list, [reporter](const Report& r) { return r.reporter == reporter; });
    }
    if (!name.isEmpty()) {
        reports_[name].push_back({reporter, rect});
    }
    publish();
}

void EditorControlFrameMap::withdraw(const QObject* reporter)
{
    report(reporter, QString(), QRectF());
}

void EditorControlFrameMap::publish()
{
    EditorControlFrames merged;
    // Lists emptied by a withdrawal are dropped here. Reports run oldest to newest, so the last
    // overwrites: with A then B under "grid", B's rectangle shows, and A's returns once B
    // withdraws.
    for (auto it = reports_.begin(); it != reports_.end();) {
        if (it->second.empty()) {
            it = reports_.erase(it);
            continue;
        }
        for (const Report& r : it->second) {
            merged = mergeControlFrames(std::move(merged), controlFrameReport(it->first, r.rect));
        }
        ++it;
    }
    // Listeners are signalled only when the visible result differs; a change to an overridden
    // report stays silent.
    if (merged == frames_) {
        return;
    }
    frames_ = std::move(merged);
    emit framesChanged();
}

EditorControlFrame::EditorControlFrame(QObject* parent) : QObject(parent), item_(qobject_cast<QQuickItem*>(parent))
{
    // On a parent that is not a QQuickItem, item_ stays null and refresh does nothing.
    if (item_) {
        connect(item_, &QQuickItem::windowChanged, this, &EditorControlFrame::attachToWindow);
        connect(item_, &QQuickItem::visibleChanged, this, &EditorControlFrame::refresh);
        attachToWindow(item_->window());
    }
}

namespace {

// A withdrawal makes no map: a window without one holds no report.
void withdrawFrom(QQuickWindow* window, const QObject* reporter)
{
    if (window == nullptr) {
        return;
    }
    if (auto* map = window->findChild<EditorControlFrameMap*>(QString(), Qt::FindDirectChildrenOnly)) {
        map->withdraw(reporter);
    }
}

} // namespace

EditorControlFrame::~EditorControlFrame()
{
    // window_ is a QPointer, so it reads null if the window was destroyed first and the withdrawal
    // is skipped.
    withdrawFrom(window_, this);
}

EditorControlFrame* EditorControlFrame::qmlAttachedProperties(QObject* object)
{
    return new EditorControlFrame(object);
}

void EditorControlFrame::setName(const QString& name)
{
    if (name == name_) {
        return;
    }
    name_ = name;
    emit nameChanged();
    refresh();
}

void EditorControlFrame::attachToWindow(QQuickWindow* window)
{
    if (window_ == window) {
        return;
    }
    if (window_) {
        disconnect(frameConnection_);
        withdrawFrom(window_, this);
        // Forgetting the reported name makes the refresh below report to the new window even if
        // name and rectangle are the same as before.
        reportedName_.clear();
    }
    window_ = window;
    if (window_) {
        // Positions change only when a frame is drawn: read them once per frame.
        frameConnection_ = connect(window_, &QQuickWindow::afterAnimating, this, &EditorControlFrame::refresh);
    }
    refresh();
}

void EditorControlFrame::refresh()
{
    if (!window_ || !item_) {
        return;
    }
    // A hidden or unnamed item gets an empty name and rectangle, which the map takes as a
    // withdrawal.
    const bool shown = item_->isVisible() && !name_.isEmpty();
    const QString name = shown ? name_ : QString();
    const QRectF rect = shown ? item_->mapRectToScene(QRectF(0, 0, item_->width(), item_->height())) : QRectF();
    // This runs on every frame, so an unmoved item must stop here. An item with nothing to show
    // and nothing reported also stops, before a map is created.
    if (name == reportedName_ && rect == reportedRect_) {
        return;
    }
    reportedName_ = name;
    reportedRect_ = rect;
    EditorControlFrameMap::of(window_)->report(this, name, rect);
}

} // namespace ve

/*
 * Plays the part of the notification store with fixed samples instead of fetched ones. Choosing a
 * sample fills the received list and resets the reading state; after that, the dismissed ids
 * filter what is visible, and the last seen id decides what is unread or may pop up. The samples
 * are ordered by falling id, and the unread checks depend on it because they look only at the
 * first visible notification.
 */
#include "NotificationViewsPreview.h"

#include <algorithm>
#include <string>

namespace quenda::notifications {

namespace {

using Delivery = InAppNotification::Delivery;

InAppNotification previewStandard(std::int64_t id, Delivery delivery, std::string title, std::string body,
                                  std::optional<std::string> callToAction = std::nullopt)
{
    InAppNotification::Standard standard;
    standard.title = std::move(title);
    standard.body = std::move(body);
    // The title and the URL are set together or not at all, so a sample never has a button title
    // without a target.
    if (callToAction) {
        standard.callToActionTitle = std::move(callToAction);
        standard.callToActionURL = QUrl(QStringLiteral("https://www.velto.example/"));
    }
    return {id, delivery, standard};
}

// The pages share one Markdown body and size; only id, delivery, title and summary differ.
InAppNotification previewPage(std::int64_t id, Delivery delivery, std::optional<std::string> title,
                              std::optional<std::string> summary)
{
    InAppNotification::Custom custom;
    custom.format = InAppNotification::CustomFormat::markdown;
    custom.source = "# Session templates\n\nTemplates now carry their buses and folders, so a new session opens "
                    "with every bus already where it belongs.\n\n- Routed buses\n- Folders and colours\n\n"
                    "[Read how](https://docs.velto.example/quenda/)";
    custom.width = 420;
    custom.height = 320;
    custom.title = std::move(title);
    custom.summary = std::move(summary);
    return {id, delivery, custom};
}

} // namespace

NotificationViewsPreviewStore::NotificationViewsPreviewStore(QObject* parent) : InAppNotificationsManaging(parent) {}

// A name not matched below, "mixed" and "read" among them, gets the six-item list. A new sample
// must keep its ids falling from first to last.
std::vector<InAppNotification> NotificationViewsPreviewStore::sampleNotifications(const QString& sample)
{
    if (sample == u"empty") {
        return {};
    }
    if (sample == u"standardPopup") {
        return {previewStandard(20, Delivery::popup, "Quenda 2.5 is here",
                                "Template tracks come into the session with every Import, from the panel too.",
                                "See what's new")};
    }
    if (sample == u"customPopup") {
        return {previewPage(21, Delivery::popup, "Session templates", "Routed from the start.")};
    }
    if (sample == u"page") {
        return {previewPage(22, Delivery::bell, "Session templates", "Routed from the start.")};
    }
    std::vector<InAppNotification> mixed{
        previewPage(19, Delivery::bell, "Meet the new routing map",
                    "Every bus and its tracks on one page, with drag and drop between them."),
        previewStandard(18, Delivery::bell, "Quenda 2.5 is here",
                        "Template tracks come into the session with every Import, from the panel too.",
                        "See what's new"),
        previewStandard(17, Delivery::bell, "Scheduled maintenance",
                        "Sign-in may be slow on Sunday between 02:00 and 03:00 CET."),
        previewPage(16, Delivery::bell, "Release notes", "What changed in this version, from imports to prints."),
        previewStandard(15, Delivery::bell, "A longer note from the team",
                        "Session templates now carry their routing, so a new session opens with every bus already "
                        "where it belongs, and every folder keeps its colour and its place in the mix.",
                        "Read the guide"),
        previewStandard(14, Delivery::bell, "Quenda 2.4 is here",
                        "Faster imports and a new routing map. Update from Settings when you're ready."),
    };
    // Adds ids 13, 12, 11 and 10 below the existing 19 to 14, which makes ten. Odd ids become
    // pages and even ones standard notifications, so 13 is a page and 12 a tip.
    if (sample == u"ten") {
        for (std::int64_t id = 13; id > 9; --id) {
            mixed.push_back(id % 2 ? previewPage(id, Delivery::bell, "Release notes", "What changed, part by part.")
                                   : previewStandard(id, Delivery::bell, "Tip", "Drag a preset onto a track.", "Show me"));
        }
    }
    return mixed;
}

// Setting the same name again is not skipped: it brings back dismissed notifications and closes
// the popup. The whole state is in place before the first signal, so no handler sees a mix of two
// samples.
void NotificationViewsPreviewStore::setSample(const QString& sample)
{
    sample_ = sample;
    received_ = sampleNotifications(sample);
    dismissed_.clear();
    presentedPopup_.reset();
    // For "read" the first id, 19, becomes the last seen one, so nothing is above it. The
    // emptiness test guards front().
    lastSeenID_ = sample == u"read" && !received_.empty() ? received_.front().id : 0;
    emit sampleChanged();
    emit receivedChanged();
    emit lastSeenIDChanged();
    emit presentedPopupChanged();
}

// Keeps the received order, which the callers that use front() as the newest rely on.
std::vector<InAppNotification> NotificationViewsPreviewStore::visibleNotifications() const
{
    std::vector<InAppNotification> visible;
    std::copy_if(received_.begin(), received_.end(), std::back_inserter(visible),
                 [this](const InAppNotification& n) { return !dismissed_.contains(n.id); });
    return visible;
}

// Counts among the visible notifications, not the received ones: in "mixed", once 19 is dismissed,
// index 0 gives 18. An index out of range gives an empty entry.
NotificationEntry NotificationViewsPreviewStore::entry(int index) const
{
    const auto visible = visibleNotifications();
    return index >= 0 && std::size_t(index) < visible.size() ? NotificationEntry(visible[std::size_t(index)])
                                                            : NotificationEntry();
}

bool NotificationViewsPreviewStore::hasUnread() const
{
    const auto visible = visibleNotifications();
    // Looking at the first one is enough, since the ids fall: if it is not above lastSeenID_, no
    // later one is.
    return !visible.empty() && visible.front().id > lastSeenID_;
}

QCoro::Task<void> NotificationViewsPreviewStore::refresh(bool)
{
    // The samples are already in memory, so there is nothing to fetch and no signal to send.
    co_return;
}

void NotificationViewsPreviewStore::markAllSeen()
{
    const auto visible = visibleNotifications();
    // The comparison keeps lastSeenID_ from moving back when the newest notification has been
    // dismissed and an older one is first.
    if (!visible.empty() && visible.front().id > lastSeenID_) {
        lastSeenID_ = visible.front().id;
        emit lastSeenIDChanged();
    }
}

void NotificationViewsPreviewStore::presentNextPopup()
{
    // A popup on screen is kept; the next one can come only after it is dismissed.
    if (presentedPopup_) {
        return;
    }
    for (const auto& notification : visibleNotifications()) {
        // Takes the first match, hence the newest. "standardPopup" gives 20 while lastSeenID_ is 0
        // and nothing once 20 has been seen; "mixed" gives nothing, as its items are all for the
        // bell.
        if (notification.delivery == Delivery::popup && notification.id > lastSeenID_) {
            presentedPopup_ = notification;
            emit presentedPopupChanged();
            return;
        }
    }
}

// Closes the popup without touching dismissed_ or lastSeenID_, so the notification stays in the
// visible list.
void NotificationViewsPreviewStore::dismissPopup()
{
    if (presentedPopup_) {
        presentedPopup_.reset();
        emit presentedPopupChanged();
    }
}

void NotificationViewsPreviewStore::dismiss(std::int64_t id)
{
    // insert() reports whether the id was new, so dismissing the same id twice signals once.
    if (dismissed_.insert(id).second) {
        emit dismissedIDsChanged();
    }
}

} // namespace quenda::notifications

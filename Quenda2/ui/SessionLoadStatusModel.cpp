/*
 * Turns the state of a load status source into properties for a progress pill and a failure card.
 * Each change signal of the source leads to update, which reads the whole state again and emits
 * changed only if the result differs. The pill and card texts are kept after their status has
 * passed, so kind, not the presence of a text, tells what is current. User actions go back to the
 * source, and cancelling or going back also emits leave.
 */
#include "SessionLoadStatusModel.h"

#include "Theme.h"

#include <utility>

namespace quenda::ui {

namespace {

QString sessionLoadText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

SessionLoadStatusModel::SessionLoadStatusModel(QObject* parent) : QObject(parent) {}

SessionLoadStatusModel::~SessionLoadStatusModel() = default;

void SessionLoadStatusModel::setSource(SessionLoadStatusSource* source)
{
    if (source == source_) {
        return;
    }
    // Disconnecting an empty or already broken handle does nothing, so neither the first call nor
    // a destroyed source needs a check.
    disconnect(sourceConnection_);
    disconnect(sourceGoneConnection_);
    source_ = source;
    if (source) {
        sourceConnection_ = connect(source, &SessionLoadStatusSource::changed, this, &SessionLoadStatusModel::update);
        // Managers that are gone show nothing.
        sourceGoneConnection_ = connect(source, &QObject::destroyed, this, &SessionLoadStatusModel::update);
    }
    Q_EMIT sourceChanged();
    update();
}

// An object of another type casts to null and so clears the source.
void SessionLoadStatusModel::setSourceObject(QObject* source)
{
    setSource(qobject_cast<SessionLoadStatusSource*>(source));
}

void SessionLoadStatusModel::setBottomInset(double inset)
{
    if (inset == bottomInset_) {
        return;
    }
    bottomInset_ = inset;
    Q_EMIT bottomInsetChanged();
}

void SessionLoadStatusModel::update()
{
    // Starts out as Hidden, which is what remains when there is no source.
    SessionLoadStatus status;
    bool openInFlight = false;
    if (source_) {
        status = sessionLoadStatus(source_->loadPhase(), source_->recognitionInProgress(), source_->batchCompleted(),
                                   source_->batchTotal());
        openInFlight = source_->hasOpenInFlight();
    }
    // The in-flight flag is compared as well, because it can change while the status stays
    // Opening, and the cancel button depends on it.
    if (status == status_ && openInFlight == openInFlight_) {
        return;
    }
    status_ = std::move(status);
    openInFlight_ = openInFlight;
    // Each branch refreshes only what its status shows, and Hidden matches none. After a failure
    // is dismissed, the card getters thus still return the last failure's texts.
    if (std::holds_alternative<SessionLoadStatus::Opening>(status_.value)) {
        shownPill_ = openingPill();
        // Cancelling is offered only while the source reports an open in flight, and below never
        // during analysis.
        shownCancel_ = openInFlight_;
    } else if (const auto* analyzing = std::get_if<SessionLoadStatus::Analyzing>(&status_.value)) {
        shownPill_ = analyzingPill(analyzing->completed, analyzing->total);
        shownCancel_ = false;
    } else if (const auto* failed = std::get_if<SessionLoadStatus::Failed>(&status_.value)) {
        shownCard_ = failureCard(failed->failure);
    }
    Q_EMIT changed();
}

SessionLoadStatusModel::Kind SessionLoadStatusModel::kind() const
{
    if (std::holds_alternative<SessionLoadStatus::Analyzing>(status_.value)) {
        return Analyzing;
    }
    if (std::holds_alternative<SessionLoadStatus::Failed>(status_.value)) {
        return Failed;
    }
    if (std::holds_alternative<SessionLoadStatus::Opening>(status_.value)) {
        return Opening;
    }
    return Hidden;
}

bool SessionLoadStatusModel::showsPill() const
{
    return kind() == Opening || kind() == Analyzing;
}

QString SessionLoadStatusModel::phase() const
{
    const auto& shown = shownPill_;
    return shown ? sessionLoadText(shown->phase) : QString();
}

// An invalid QVariant reaches QML as undefined, which keeps "no fraction" distinct from a fraction
// of 0.
QVariant SessionLoadStatusModel::fraction() const
{
    const auto& shown = shownPill_;
    return shown && shown->fraction ? QVariant(*shown->fraction) : QVariant();
}

QString SessionLoadStatusModel::elaboration() const
{
    const auto& shown = shownPill_;
    return shown ? sessionLoadText(shown->elaboration) : QString();
}

QString SessionLoadStatusModel::failureSymbol() const
{
    // Before any failure the hidden card carries the generic symbol, so it always names one.
    const auto& shown = shownCard_;
    return shown ? sessionLoadText(shown->symbol) : QStringLiteral("exclamationmark.triangle");
}

QString SessionLoadStatusModel::failureTitle() const
{
    const auto& shown = shownCard_;
    return shown ? sessionLoadText(shown->title) : QString();
}

QString SessionLoadStatusModel::failureMessage() const
{
    const auto& shown = shownCard_;
    return shown ? sessionLoadText(shown->message) : QString();
}

QString SessionLoadStatusModel::reassurance() const
{
    const auto& shown = shownCard_;
    return shown ? sessionLoadText(shown->reassurance) : QString();
}

// False until a first failure has filled the card.
bool SessionLoadStatusModel::isRecoverable() const
{
    const auto& shown = shownCard_;
    return shown && shown->isRecoverable;
}

QString SessionLoadStatusModel::backTitle() const
{
    const auto& shown = shownCard_;
    return shown ? sessionLoadText(shown->backTitle) : QString();
}

QColor SessionLoadStatusModel::materialFill()
{
    return Theme::withOpacity(Theme::controlBackground(), 0.96);
}

// The source is told before leave is emitted, so handlers of leave run after the cancel request.
// Without a source, leave is still emitted and the screen can be left.
void SessionLoadStatusModel::cancel()
{
    if (source_) {
        source_->cancelLoad();
    }
    Q_EMIT leave();
}

void SessionLoadStatusModel::retry()
{
    if (!source_) {
        return;
    }
    std::optional<std::filesystem::path> url = source_->retryLastOpen();
    // Without a path from the source no open is started, and the shown status stays as it is.
    if (!url) {
        return;
    }
    // The open outlives this view if need be; it holds the source only weakly and ignores how
    // the open ends (the open reports that through the load phase).
    retryTask_ = sk::TaskHandle<void>::start([source = QPointer<SessionLoadStatusSource>(source_),
                                              url = std::move(*url)](std::stop_token) mutable -> QCoro::Task<void> {
        // The source may be gone by the time the task body runs; the QPointer is then null and
        // nothing is opened.
        if (!source) {
            co_return;
        }
        try {
            co_await source->openSession(std::move(url));
        } catch (...) {
        }
    });
}

// Dismisses the failure first, then emits leave, which also happens when the source is gone.
void SessionLoadStatusModel::back()
{
    if (source_) {
        source_->dismissLoadFailure();
    }
    Q_EMIT leave();
}

} // namespace quenda::ui

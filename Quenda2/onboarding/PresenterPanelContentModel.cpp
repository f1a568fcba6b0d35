/*
 * Keeps the state that the presenter's scene binds to and turns the video view's reports into it.
 * All properties share one signal, so whatever changes the state ends by emitting it, and the
 * bindings then re-read together. The view reports end, time and progress back; end and time go on
 * to the content's handlers when these are set.
 */
#include <Quenda2/onboarding/PresenterPanelContentModel.h>

#include <Quenda2/onboarding/PresenterProgressOutline.h>

#include <algorithm>

namespace quenda::onboarding {

PresenterPanelContentModel::PresenterPanelContentModel(QObject* parent)
    : QObject(parent)
{
}

void PresenterPanelContentModel::setContent(const PresenterPanelContent& content)
{
    // Compared before the assignment below overwrites the old name. The same name with a new label
    // or handlers keeps its progress, and a clip that had ended stays ended.
    if (content.videoName != content_.videoName) {
        ended_ = false;
        progress_ = 0;
    }
    content_ = content;
    emit changed();
}

bool PresenterPanelContentModel::showsBubble() const
{
    if (content_.videoName.isEmpty()) {
        return false;
    }
    return !(content_.style == PresenterStyle::mini && content_.videoUrl.isEmpty());
}

QString PresenterPanelContentModel::muteHelp() const
{
    return muted_ ? QStringLiteral("Unmute") : QStringLiteral("Mute");
}

QString PresenterPanelContentModel::muteSymbol() const
{
    return muted_ ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2.fill");
}

void PresenterPanelContentModel::setOutlineSize(QSizeF size)
{
    if (size == outlineSize_) {
        return;
    }
    outlineSize_ = size;
    emit changed();
}

namespace {

// Inset by half the 2.5-point line, so that the stroke lies just inside the card's edge.
QRectF outlineRect(QSizeF size)
{
    return QRectF(QPointF(0, 0), size).adjusted(1.25, 1.25, -1.25, -1.25);
}

} // namespace

QString PresenterPanelContentModel::outlineTrack() const
{
    // The radius shrinks with the inset, 16 - 1.25 = 14.75, so the stroke's corners stay
    // concentric with the card's.
    return topCentreRoundedRectangleSvg(outlineRect(outlineSize_), 16 - 2.5 / 2, 1);
}

QString PresenterPanelContentModel::outlineProgress() const
{
    return topCentreRoundedRectangleSvg(outlineRect(outlineSize_), 16 - 2.5 / 2, progress_);
}

void PresenterPanelContentModel::clipEnded()
{
    // State and signal come before the handler: it may set a new clip, whose reset would otherwise
    // be overwritten as ended.
    ended_ = true;
    progress_ = 1;
    emit changed();
    if (content_.onEnded) {
        const auto onEnded = content_.onEnded; // the handler may replace the content
        onEnded();
    }
}

void PresenterPanelContentModel::clipTime(double seconds)
{
    if (content_.onTime) {
        content_.onTime(seconds);
    }
}

void PresenterPanelContentModel::clipProgress(double fraction)
{
    progress_ = std::clamp(fraction, 0.0, 1.0);
    emit changed();
}

void PresenterPanelContentModel::showClip(const QString& videoName, const QString& label, const QUrl& videoUrl,
                                          bool full)
{
    setContent({videoName, label, videoUrl, full ? PresenterStyle::full : PresenterStyle::mini, true, {}, {}});
}

void PresenterPanelContentModel::replay()
{
    ended_ = false;
    progress_ = 0;
    // A counter rather than a flag, so that two replays in a row still give the bindings a new
    // value each time.
    ++replayToken_;
    emit changed();
}

void PresenterPanelContentModel::toggleMute()
{
    muted_ = !muted_;
    emit changed();
}

} // namespace quenda::onboarding

/*
 * Derives the bubble's clip address and mute button texts on each read from a few stored fields,
 * so nothing is cached that could go stale. Every change goes out through the one signal
 * `changed`, on which all the properties depend. The clip locator turns the name into an address,
 * and an empty address means no clip.
 */
#include <Quenda2/onboarding/PresenterBubbleStaticModel.h>

#include <Quenda2/onboarding/OnboardingResources.h>

#include <algorithm>

namespace quenda::onboarding {

PresenterBubbleStaticModel::PresenterBubbleStaticModel(QObject* parent)
    : QObject(parent)
    , locate_([](const QString& name) {
        // A name without a file gives an empty address, which `hasVideo` reads as a missing clip.
        const auto file = presenterClipFile(name.toStdString());
        return file ? QUrl::fromLocalFile(QString::fromStdString(file->string())) : QUrl();
    })
{
}

void PresenterBubbleStaticModel::setClipLocator(ClipLocator locate)
{
    locate_ = std::move(locate);
    emit changed();
}

void PresenterBubbleStaticModel::setVideoName(const QString& name)
{
    // Setting the same name again stays silent, so bindings are not evaluated anew.
    if (name == videoName_) {
        return;
    }
    videoName_ = name;
    emit changed();
}

void PresenterBubbleStaticModel::setSize(double size)
{
    if (size == size_) {
        return;
    }
    size_ = size;
    emit changed();
}

QUrl PresenterBubbleStaticModel::videoUrl() const
{
    return videoName_.isEmpty() || !locate_ ? QUrl() : locate_(videoName_);
}

QString PresenterBubbleStaticModel::muteSymbol() const
{
    return muted_ ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2.fill");
}

QString PresenterBubbleStaticModel::muteHelp() const
{
    return muted_ ? QStringLiteral("Unmute") : QStringLiteral("Mute");
}

QString PresenterBubbleStaticModel::muteAccessibleName() const
{
    return muted_ ? QStringLiteral("Unmute presenter") : QStringLiteral("Mute presenter");
}

double PresenterBubbleStaticModel::muteSymbolSize() const
{
    // The floor holds for small bubbles: at size 62 the share is 6.82, so 8 is returned; at 100 it
    // is 11.
    return std::max(size_ * 0.11, 8.0);
}

void PresenterBubbleStaticModel::clipEnded()
{
    ended_ = true;
    emit changed();
}

void PresenterBubbleStaticModel::replay()
{
    ended_ = false;
    // The count changes on each replay, even if `ended_` was already false, so a view can tell one
    // replay from the next.
    ++replayToken_;
    emit changed();
}

void PresenterBubbleStaticModel::toggleMute()
{
    if (!showsMute()) {
        return; // no button once ended
    }
    muted_ = !muted_;
    emit changed();
}

} // namespace quenda::onboarding

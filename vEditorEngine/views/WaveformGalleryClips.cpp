/*
 * Builds made-up tracks and hands them to the owned timeline model, with an optional live drag
 * preview on the first clip. Each setter ignores an unchanged value and otherwise stores it,
 * rebuilds and signals. The rebuild replaces the whole track list before it touches the override,
 * because the preview is made from the first of the new snapshots.
 */
#include "WaveformGalleryClips.h"

#include <vEditorEngine/document/Track.h>

#include <cmath>

namespace ve {

namespace {

// 12 s at 48 kHz in bins of 256 frames: a swelling and fading envelope with a fast ripple, or
// silence.
TrackModel galleryModel(bool silent)
{
    // 576,000 frames / 256 is exactly 2,250 bins, so there is no partly filled last bin.
    const int bins = 48000 * 12 / 256;
    std::vector<float> mins;
    std::vector<float> maxs;
    std::vector<float> rms;
    for (int k = 0; k < bins; ++k) {
        const double t = k * 256.0 / 48000.0;
        // The swell runs from 0.15 to 0.9 and the ripple from 0.5 to 1, so their product stays
        // within 0.075 … 0.9 and never clips.
        const double swell = 0.15 + 0.75 * std::pow(std::abs(std::sin(t * 0.9)), 2.0);
        const double ripple = 0.75 + 0.25 * std::sin(t * 23.0) * std::sin(t * 5.3);
        const float a = silent ? 0.0F : static_cast<float>(swell * ripple);
        mins.push_back(-a * 0.92F);
        maxs.push_back(a);
        rms.push_back(a * 0.45F);
    }
    const PeakPyramid pyramid(mins, maxs, rms, 256);
    return TrackModel(48000, 48000 * 12, 2, {pyramid, pyramid});
}

Track galleryTrack(std::int64_t index, bool silent, std::uint32_t color, double start)
{
    // Each call makes new ids, so an override from before a rebuild names a clip that is gone.
    TrackClip clip(QUuid::createUuid(), "clip", sk::FileURL("/gallery/clip.wav"), galleryModel(silent), start, 0.5,
                   10);
    return Track(QUuid::createUuid(), "Track", {clip}, index, TrackCategory{"Keys", color});
}

} // namespace

WaveformGalleryClips::WaveformGalleryClips(QObject* parent) : QObject(parent)
{
    rebuild();
}

void WaveformGalleryClips::setAudio(const QString& audio)
{
    if (audio != audio_) {
        audio_ = audio;
        rebuild();
        emit audioChanged();
    }
}

void WaveformGalleryClips::setDragX(double value)
{
    if (value != dragX_) {
        dragX_ = value;
        rebuild();
        emit audioChanged();
    }
}

void WaveformGalleryClips::setDragY(double value)
{
    if (value != dragY_) {
        dragY_ = value;
        rebuild();
        emit audioChanged();
    }
}

void WaveformGalleryClips::rebuild()
{
    std::vector<Track> tracks;
    if (audio_ == QLatin1String("silence")) {
        tracks.push_back(galleryTrack(0, true, 0x5AC8FA, 0.25));
    } else if (audio_ == QLatin1String("mixed")) {
        tracks.push_back(galleryTrack(0, false, 0xFF9F0A, 0.25));
        tracks.push_back(galleryTrack(1, true, 0x5AC8FA, 1));
    } else {
        tracks.push_back(galleryTrack(0, false, 0x30D158, 0.25));
    }
    timeline_.setTracks(tracks);
    // front() needs a non-empty list; each branch above adds one track with one clip.
    const ClipRenderSnapshot& first = timeline_.snapshots().front();
    if (dragX_ != 0 || dragY_ != 0) {
        timeline_.overrides().setLive(
            {first.clipID, first.startTime, first.duration, first.sourceStart, dragX_, dragY_});
    } else {
        timeline_.overrides().cancel();
    }
}

} // namespace ve

/*
 * Serves the tracks as list rows, for the lanes or for the gutter, with the kind choosing which
 * signature decides whether anything visible changed. An update first tries a short path for
 * tracks added at the end, then compares signatures, and replaces rows only when these differ. The
 * roles are worked out on each read from the stored track and the stored rest of the input, so
 * both have to be in place before the views are told of a change.
 */
#include "CanvasRowsModel.h"

#include <vEditorEngine/audio/FaderLevel.h>
#include <vEditorEngine/controls/EditorInk.h>
#include <vEditorEngine/timeline/ContentSignatures.h>
#include <vEditorEngine/timeline/TrackHeaderRules.h>
#include <vEditorEngine/timeline/TrackMenus.h>

#include <QColor>

#include <algorithm>
#include <cmath>
#include <utility>
#include <QVariantMap>

namespace ve {

CanvasRowsModel::CanvasRowsModel(Kind kind, QObject* parent) : KeyedListModel(parent), kind_(kind) {}

std::int64_t CanvasRowsModel::signature(const CanvasRowsInput& input, const std::vector<Track>& tracks) const
{
    // Each kind signs only the input it passes on: a mute or a fader move leaves the lanes'
    // signature alone, and a zoom or a clip selection leaves the gutter's alone. A role that
    // starts to depend on another field needs that field in its kind's signature, or its rows will
    // not refresh.
    if (kind_ == Kind::lanes) {
        LanesSignatureInputs lanes;
        lanes.orderVersion = input.orderVersion;
        lanes.pointsPerSecond = input.pointsPerSecond;
        lanes.selectedClipID = input.selectedClipID;
        lanes.selectedTrackIDs = input.selectedTrackIDs;
        lanes.cardHeight = input.cardHeight;
        lanes.allowsClipHorizontalMove = input.allowsClipHorizontalMove;
        lanes.allowsClipLaneMove = input.allowsClipLaneMove;
        lanes.laneDimRanges = input.laneDimRanges;
        return lanesSignature(tracks, lanes);
    }
    GutterSignatureInputs gutter;
    gutter.orderVersion = input.orderVersion;
    gutter.cardHeight = input.cardHeight;
    gutter.selectedTrackIDs = input.selectedTrackIDs;
    gutter.mutedTrackIDs = input.mutedTrackIDs;
    gutter.soloedTrackIDs = input.soloedTrackIDs;
    gutter.faderDB = input.faderDB;
    return gutterSignature(tracks, gutter);
}

namespace {
// All of the input but its tracks, which are the rows: a load's batch of tracks then copies the
// tracks once into the rows, not once more per model.
CanvasRowsInput surroundingsOf(const CanvasRowsInput& input)
{
    // A field added to the input has to be copied here and compared in update; left out, it would
    // read as its default in the roles and in the next comparison.
    CanvasRowsInput kept;
    kept.selectedTrackIDs = input.selectedTrackIDs;
    kept.mutedTrackIDs = input.mutedTrackIDs;
    kept.soloedTrackIDs = input.soloedTrackIDs;
    kept.faderDB = input.faderDB;
    kept.selectedClipID = input.selectedClipID;
    kept.pointsPerSecond = input.pointsPerSecond;
    kept.cardHeight = input.cardHeight;
    kept.orderVersion = input.orderVersion;
    kept.allowsClipHorizontalMove = input.allowsClipHorizontalMove;
    kept.allowsClipLaneMove = input.allowsClipLaneMove;
    kept.laneDimRanges = input.laneDimRanges;
    return kept;
}
} // namespace

void CanvasRowsModel::update(const CanvasRowsInput& input, const std::vector<Track>& tracks,
                             std::size_t unchangedBefore)
{
    // The roles read the row's track and the rest of the input: only with the rest unchanged may
    // an update that adds tracks after the last leave the earlier rows unannounced.
    const bool sameSurroundings = input.selectedTrackIDs == input_.selectedTrackIDs
                                  && input.mutedTrackIDs == input_.mutedTrackIDs
                                  && input.soloedTrackIDs == input_.soloedTrackIDs && input.faderDB == input_.faderDB
                                  && input.selectedClipID == input_.selectedClipID
                                  && input.pointsPerSecond == input_.pointsPerSecond
                                  && input.cardHeight == input_.cardHeight && input.orderVersion == input_.orderVersion
                                  && input.allowsClipHorizontalMove == input_.allowsClipHorizontalMove
                                  && input.allowsClipLaneMove == input_.allowsClipLaneMove
                                  && input.laneDimRanges == input_.laneDimRanges;
    // The rows the caller vouches for are as they were: with the rest unchanged, the update shows
    // nothing new or only the tracks after them, and costs those tracks alone, not a signature over
    // every track (the signature of what is shown is worked out again when next needed).
    if (lastSignature_ && sameSurroundings && unchangedBefore >= rows_.size() && tracks.size() >= rows_.size()) {
        // With the same count as well, there is nothing to add and no signal to send.
        if (tracks.size() == rows_.size()) {
            return;
        }
        ++publishes_;
        // The stored signature still describes the shorter list, so it may not be compared again
        // before it is recomputed.
        signatureIsStale_ = true;
        // The old count is the first new row: with 40 rows shown and 43 tracks given, rows 40 to
        // 42 are announced and inserted.
        const int first = count();
        // Qt requires the announcement before the rows change and endInsertRows after it, or views
        // would read a count that does not match what they were told.
        beginInsertRows({}, first, static_cast<int>(tracks.size()) - 1);
        rows_.insert(rows_.end(), tracks.begin() + first, tracks.end());
        endInsertRows();
        emit countChanged();
        return;
    }
    if (signatureIsStale_) {
        // Must run while the stored input and rows are still those on screen. Otherwise, after
        // growing from 40 to 43 tracks, an update back to the first 40 would match the old
        // signature and the three extra rows would stay.
        lastSignature_ = signature(input_, rows_);
        signatureIsStale_ = false;
    }
    const std::int64_t next = signature(input, tracks);
    // The stored input is left alone here too, so a field outside this kind's signature keeps its
    // earlier value until the next published change.
    if (lastSignature_ == next) {
        return;
    }
    lastSignature_ = next;
    ++publishes_;
    // Stored before the rows are replaced, because views may read roles as soon as the rows are
    // announced.
    input_ = surroundingsOf(input);
    // Rows are matched by track id. The flag goes along because a selection, fader or zoom change
    // can alter a row's roles even where its track is equal.
    replaceRows(rows_, tracks, [](const Track& track) { return track.id; }, sameSurroundings);
    emit countChanged(); // also carries the publish count
}

const Track* CanvasRowsModel::track(int row) const
{
    if (row < 0 || row >= count()) {
        return nullptr;
    }
    // Points into the stored rows, so it is good only until the next update, which may move or
    // replace them.
    return &rows_[static_cast<std::size_t>(row)];
}

int CanvasRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

namespace {
QColor canvasInk(std::uint32_t rgb, double contrast)
{
    // The appearance is asked for on each read, so the ink follows light or dark mode as it is at
    // that moment.
    const std::uint32_t ink = EditorInk::color(rgb, EditorInk::isDarkAppearance(), contrast);
    // Unpacks 0xRRGGBB: 0x3366CC gives 51, 102 and 204.
    return QColor::fromRgb(static_cast<int>((ink >> 16) & 0xFF), static_cast<int>((ink >> 8) & 0xFF),
                           static_cast<int>(ink & 0xFF));
}
} // namespace

QVariant CanvasRowsModel::data(const QModelIndex& index, int role) const
{
    const Track* t = track(index.row());
    if (t == nullptr) {
        return {};
    }
    const auto fader = input_.faderDB.find(t->id);
    // A track with no fader entry reads as 0 dB, and its text and position follow from that.
    const float dB = fader == input_.faderDB.end() ? 0.0F : fader->second;
    switch (role) {
    case trackIdRole:
        return t->id.toString(QUuid::WithoutBraces);
    case nameRole:
        return QString::fromStdString(t->name);
    case rowRole:
        return static_cast<int>(index.row());
    case categoryNameRole:
        return QString::fromStdString(t->category.name);
    case categoryColorRole:
        return canvasInk(t->category.color, EditorInk::ContrastTarget::graphic);
    case categoryTextColorRole:
        return canvasInk(t->category.color, EditorInk::ContrastTarget::text);
    case isSelectedRole:
        return input_.selectedTrackIDs.count(t->id) > 0;
    case isMutedRole:
        return input_.mutedTrackIDs.count(t->id) > 0;
    case isSoloedRole:
        return input_.soloedTrackIDs.count(t->id) > 0;
    case faderDBRole:
        return dB;
    case faderTextRole:
        return QString::fromStdString(FaderLevel::displayText(dB));
    case faderPositionRole:
        return TrackHeaderFader::position(dB);
    case channelBadgeRole:
        // The first clip's channel count stands for the whole track; a track without clips gets an
        // empty badge.
        return QString::fromStdString(
            t->clips.empty() ? std::string() : channelBadgeLabel(t->clips.front().model.channelCount));
    case clipsRole: {
        QVariantList clips;
        const double pps = input_.pointsPerSecond;
        for (const TrackClip& clip : t->clips) {
            QVariantMap card;
            card.insert("clipId", clip.id.toString(QUuid::WithoutBraces));
            card.insert("name", QString::fromStdString(clip.name));
            // Seconds become points: at 80 points per second, a clip starting at 2.5 s and lasting
            // 1.5 s lies at x 200 with width 120.
            card.insert("x", clip.startTime * pps);
            card.insert("width", clip.duration * pps);
            card.insert("startTime", clip.startTime);
            card.insert("isSelected", input_.selectedClipID == clip.id);
            clips.push_back(card);
        }
        return clips;
    }
    case dimRangesRole: {
        QVariantList dims;
        const double pps = input_.pointsPerSecond;
        const auto ranges = input_.laneDimRanges.find(t->id);
        // Written as a negation so that NaN fails it along with zero and negative scales; infinity
        // needs the second check.
        if (!(pps > 0) || !std::isfinite(pps) || ranges == input_.laneDimRanges.end()) {
            return dims;
        }
        for (const DimRange& range : ranges->second) {
            // A reversed range gets no width rather than a negative one: from 3 to 2 at 80 points
            // per second would be -80 and becomes 0.
            const double width = std::max((range.upper - range.lower) * pps, 0.0);
            dims.push_back(QVariantMap{{"x", range.lower * pps}, {"width", width}});
        }
        return dims;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> CanvasRowsModel::roleNames() const
{
    // Delegates bind to these names, so a new role needs an entry here as well as a case in data,
    // and a renamed one breaks the QML that reads it.
    return {{trackIdRole, "trackId"},
            {nameRole, "name"},
            {rowRole, "row"},
            {categoryNameRole, "categoryName"},
            {categoryColorRole, "categoryColor"},
            {categoryTextColorRole, "categoryTextColor"},
            {isSelectedRole, "isSelected"},
            {isMutedRole, "isMuted"},
            {isSoloedRole, "isSoloed"},
            {faderDBRole, "faderDB"},
            {faderTextRole, "faderText"},
            {faderPositionRole, "faderPosition"},
            {channelBadgeRole, "channelBadge"},
            {clipsRole, "clips"},
            {dimRangesRole, "dimRanges"}};
}

} // namespace ve

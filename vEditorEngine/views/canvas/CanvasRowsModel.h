#pragma once

// The rows of the canvas as QML reads them: one per track, with what its lane (cards) or its
// header (name, category, mute, solo, fader) shows. The model publishes only when the signature of
// what it shows changes, so a scroll or a playhead tick never touches the rows, and a mute reaches
// the headers but not the lanes. While the tracks stay the same, in the same order, the rows are
// updated in place (an edit in progress in a header survives); otherwise they are rebuilt.

#include <vEditorEngine/document/Track.h>
#include <vEditorEngine/timeline/ContentSignatures.h>

#include "KeyedListModel.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace ve {

struct CanvasRowsInput {
    std::vector<Track> tracks;
    std::set<QUuid> selectedTrackIDs;
    std::set<QUuid> mutedTrackIDs;
    std::set<QUuid> soloedTrackIDs;
    std::map<QUuid, float> faderDB;
    std::optional<QUuid> selectedClipID;
    double pointsPerSecond = 0;
    double cardHeight = 96;
    std::int64_t orderVersion = 0;
    bool allowsClipHorizontalMove = false;
    bool allowsClipLaneMove = false;
    std::map<QUuid, std::vector<DimRange>> laneDimRanges; // seconds, per track
};

class CanvasRowsModel final : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the canvas's lanes and headers")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int publishes READ publishes NOTIFY countChanged)
public:
    enum class Kind { lanes, gutter };
    enum Role {
        trackIdRole = Qt::UserRole + 1,
        nameRole,
        rowRole,
        categoryNameRole,
        categoryColorRole, // the category's colour as the editor draws it (graphics contrast)
        categoryTextColorRole,
        isSelectedRole,
        isMutedRole,
        isSoloedRole,
        faderDBRole,
        faderTextRole,
        faderPositionRole,
        channelBadgeRole,
        clipsRole, // lanes: [{clipId, name, x, width, startTime, isSelected}]
        dimRangesRole, // lanes: [{x, width}] in points; none without a usable scale
    };

    explicit CanvasRowsModel(Kind kind, QObject* parent = nullptr);

    void update(const CanvasRowsInput& input) { update(input, input.tracks); }
    // The same with the rows' tracks given apart from the rest of the input (whose own tracks are
    // then not read): the canvas hands over the editor's list as it is, not a copy of it. The
    // caller may vouch that the first `unchangedBefore` tracks are those of its last update.
    void update(const CanvasRowsInput& input, const std::vector<Track>& tracks, std::size_t unchangedBefore = 0);
    int count() const { return static_cast<int>(rows_.size()); }
    int publishes() const { return publishes_; }
    const Track* track(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::int64_t signature(const CanvasRowsInput& input, const std::vector<Track>& tracks) const;

    Kind kind_;
    CanvasRowsInput input_; // all but the tracks, which are the rows
    std::vector<Track> rows_;
    std::optional<std::int64_t> lastSignature_;
    bool signatureIsStale_ = false; // rows added since: worked out from the rows when next compared
    int publishes_ = 0;
};

} // namespace ve

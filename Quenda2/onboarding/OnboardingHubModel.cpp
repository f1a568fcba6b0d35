/*
 * Turns the tour state, the walkthrough and a set of anchor rectangles into what the hub's view
 * draws. Setters store their input and emit one shared change signal; cards, cutouts and pointer
 * are worked out again from the stored frames when read, so no derived copy has to be kept in
 * step. Anchor and stage frames become targets, the walkthrough narrows them to the current cue
 * while the intro plays, and the result goes out as variant maps. Leaving the welcome page takes
 * two cancellable waits, a pause and then a fade, and each checks the phase again after waiting.
 */
#include <Quenda2/onboarding/OnboardingHubModel.h>

#include <Quenda2/onboarding/OnboardingSpotlightVeil.h>
#include <Quenda2/onboarding/OnboardingState.h>

#include <QPointer>

#include <cmath>

namespace quenda::onboarding {

namespace {

using A = ui::OnboardingAnchorID;

// Ties a column's anchor to the block its card starts and to the controls inside it that can
// become zones. Zone order is kept in the finished target.
struct FlowColumn {
    A anchor;
    const char* blockID;
    std::vector<A> zones;
};

const std::vector<FlowColumn>& flowColumns()
{
    // Row order is the order of the targets, and so of the cards and the veil's holes.
    static const std::vector<FlowColumn> columns{
        {A::startImportColumn, "import", {A::workflowDropZone}},
        {A::startOrganizeColumn, "organize", {A::organizePTStatus, A::organizeOpenSession}},
        {A::startExportColumn, "export", {A::exportPTStatus, A::exportOpenSession}},
    };
    return columns;
}

QString raw(A anchor)
{
    const auto value = ui::rawValue(anchor);
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

// Zero sizes pass here, because the callers apply their own minimum sizes afterwards; NaN,
// infinite and negative sizes do not.
bool usableRect(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height())
        && r.width() >= 0 && r.height() >= 0;
}

constexpr double columnPadding = 8;
constexpr double minimumStageWidth = 280;
constexpr double minimumStageHeight = 180;

} // namespace

std::optional<QRectF> clampSpotlightRect(const QRectF& rect, const QSizeF& container)
{
    // A container of 12 or less on a side leaves no bounds. One of 400 x 300 gives 6..394 by
    // 6..294: a rect spanning x -10..40 is cut to 6..40, 34 wide, and kept, while -10..25 leaves
    // 19 and is refused.
    const QRectF bounds = QRectF(QPointF(0, 0), container).adjusted(6, 6, -6, -6);
    if (!usableRect(rect) || bounds.width() <= 0 || bounds.height() <= 0) {
        return std::nullopt;
    }
    const QRectF clamped = rect.intersected(bounds);
    if (clamped.width() < 24 || clamped.height() < 24) {
        return std::nullopt;
    }
    return clamped;
}

std::vector<HubFlowTarget> placeHubFlowTargets(const OnboardingAnchorFrames& anchors, const QRectF& stageFrame)
{
    std::vector<HubFlowTarget> targets;
    // Only the size is tested here. A stage position that is not finite makes the translated
    // column frames not finite, and clampSpotlightRect then refuses them.
    const bool fits = std::isfinite(stageFrame.width()) && std::isfinite(stageFrame.height())
        && stageFrame.width() >= minimumStageWidth && stageFrame.height() >= minimumStageHeight;
    if (!fits) {
        return targets;
    }
    const QPointF origin = stageFrame.topLeft();
    for (const auto& column : flowColumns()) {
        const auto frame = anchors.find(column.anchor);
        // Leaving out a column whose block is unknown is what lets cards() use the block of each
        // target without a null check.
        if (frame == anchors.end() || !OnboardingBlock::find(column.blockID)) {
            continue;
        }
        // Moves the frame from the anchors' coordinates into the stage's. With the stage at (100,
        // 50), a column at (120, 90) sized 200 x 300 becomes (20, 40), and after padding (12, 32)
        // sized 216 x 316.
        const QRectF padded = frame->second.translated(-origin).adjusted(-columnPadding, -columnPadding,
                                                                          columnPadding, columnPadding);
        const auto rect = clampSpotlightRect(padded, stageFrame.size());
        if (!rect) {
            continue;
        }
        std::vector<OnboardingHighlightZone> zones;
        for (const A zoneAnchor : column.zones) {
            const auto zoneFrame = anchors.find(zoneAnchor);
            if (zoneFrame == anchors.end() || !usableRect(zoneFrame->second)) {
                continue;
            }
            // Zones are cut to the padded and clamped rectangle, not to the bare column, so a
            // control may reach into the padding but not out of the cutout.
            const QRectF clipped = zoneFrame->second.translated(-origin).intersected(*rect);
            if (clipped.isEmpty() || clipped.width() < 16 || clipped.height() < 12) {
                continue;
            }
            // The margin is 0 because a zone, unlike the column, is not grown around its anchor.
            zones.push_back({raw(zoneAnchor), clipped, OnboardingHighlightGeometry::cutoutCornerRadius(zoneAnchor, clipped, 0)});
        }
        targets.push_back({column.blockID, OnboardingHighlightGeometry::make(column.anchor, zones, *rect, columnPadding)});
    }
    return targets;
}

OnboardingHubModel::OnboardingHubModel(OnboardingState& state, OnboardingHubPresenting& presenter,
                                       sk::Sleeper& sleeper, std::function<bool()> hasClip, QObject* parent)
    : QObject(parent)
    , state_(state)
    , sleeper_(sleeper)
    , walkthrough_(state, presenter, sleeper, std::move(hasClip))
{
    // The properties share one notify signal, so changes in the walkthrough and the tour state are
    // passed on through it; without these links the view would keep old values.
    connect(&walkthrough_, &OnboardingHubWalkthrough::introPlayingChanged, this, &OnboardingHubModel::changed);
    connect(&walkthrough_, &OnboardingHubWalkthrough::introTimeChanged, this, &OnboardingHubModel::changed);
    connect(&state_, &OnboardingState::changed, this, &OnboardingHubModel::changed);
}

// A QPointer is cleared only in the QObject base destructor, after this class's members are gone,
// so the waits are cancelled here while the members still exist.
OnboardingHubModel::~OnboardingHubModel()
{
    appearanceTask_.cancel();
    delayedActionTask_.cancel();
}

void OnboardingHubModel::setAnchors(OnboardingAnchorFrames anchors)
{
    anchors_ = std::move(anchors);
    emit changed();
}

void OnboardingHubModel::setAnchorFrames(const QVariantMap& frames)
{
    OnboardingAnchorFrames anchors;
    for (auto it = frames.begin(); it != frames.end(); ++it) {
        // The new map replaces the old one whole, so an anchor absent from `frames` loses its
        // place. A value that is no rectangle reads as an empty one at the origin; a column there
        // pads to 16 x 16, below the minimum of 24, and gets no card.
        if (const auto id = ui::onboardingAnchorID(it.key().toStdString())) {
            anchors[*id] = it.value().toRectF();
        }
    }
    setAnchors(std::move(anchors));
}

bool OnboardingHubModel::onWelcome() const
{
    return state_.hubPhase() == OnboardingState::HubPhase::welcome;
}

void OnboardingHubModel::setReduceMotion(bool reduce)
{
    if (reduce != reduceMotion_) {
        reduceMotion_ = reduce;
        emit changed();
    }
}

void OnboardingHubModel::setWelcomeAppeared(bool appeared)
{
    if (appeared != welcomeAppeared_) {
        welcomeAppeared_ = appeared;
        emit changed();
    }
}

void OnboardingHubModel::welcomeShown()
{
    // The view animates the content in from the value it is told; reduce motion shows it at once.
    setWelcomeAppeared(true);
    // Showing the page again restarts the pause instead of leaving two waits running.
    appearanceTask_.cancel();
    QPointer<OnboardingHubModel> self(this);
    sk::Sleeper* sleeper = &sleeper_;
    appearanceTask_ = sk::TaskHandle<void>::start(this, [self, sleeper](std::stop_token stop) -> QCoro::Task<void> {
        co_await OnboardingTuning::wait(*sleeper, welcomePause, stop);
        if (!stop.stop_requested() && self && self->onWelcome()) {
            self->advanceFromWelcome();
        }
    });
}

// With reduce motion the phase switches at once; otherwise the content is told to fade and the
// phase follows 0.28 seconds later. The phase is still welcome during the fade, so a second call
// passes the check and replaces the pending switch rather than adding one.
void OnboardingHubModel::advanceFromWelcome()
{
    if (!onWelcome()) {
        return;
    }
    delayedActionTask_.cancel();
    if (reduceMotion_) {
        state_.setHubPhase(OnboardingState::HubPhase::chooseFlow);
        emit changed();
        return;
    }
    setWelcomeAppeared(false);
    QPointer<OnboardingHubModel> self(this);
    sk::Sleeper* sleeper = &sleeper_;
    delayedActionTask_ = sk::TaskHandle<void>::start(this, [self, sleeper](std::stop_token stop) -> QCoro::Task<void> {
        co_await OnboardingTuning::wait(*sleeper, welcomeFade, stop);
        // The phase may have been changed elsewhere during the fade, and a late switch must not
        // override that.
        if (stop.stop_requested() || !self || !self->onWelcome()) {
            co_return;
        }
        self->state_.setHubPhase(OnboardingState::HubPhase::chooseFlow);
        emit self->changed();
    });
}

void OnboardingHubModel::stageShown()
{
    if (!hovered_.isEmpty()) {
        hovered_.clear();
        emit changed();
    }
    walkthrough_.stageShown();
}

void OnboardingHubModel::stageHidden()
{
    walkthrough_.abandon();
}

void OnboardingHubModel::hubHidden()
{
    appearanceTask_.cancel();
    delayedActionTask_.cancel();
    walkthrough_.abandon();
}

// Both conditions count: when the walkthrough ends, its playing flag drops and is announced before
// the seen flag is set, so for that moment neither the intro nor the full set shows.
bool OnboardingHubModel::showsAllFlows() const
{
    return !walkthrough_.introPlaying() && state_.introSeen();
}

// A leave clears the hover only when it names the hovered block, so if B's enter arrives before
// A's leave, B stays hovered.
void OnboardingHubModel::setHovered(const QString& blockID, bool hovered)
{
    if (hovered && showsAllFlows() && hovered_ != blockID) {
        hovered_ = blockID;
        emit changed();
    } else if (!hovered && hovered_ == blockID && !hovered_.isEmpty()) {
        hovered_.clear();
        emit changed();
    }
}

void OnboardingHubModel::selectFlow(const QString& blockID)
{
    if (!showsAllFlows()) {
        return;
    }
    const OnboardingBlock* block = OnboardingBlock::find(blockID.toStdString());
    if (!block) {
        return;
    }
    hovered_.clear();
    emit changed();
    state_.startBlock(*block, {}, 0);
}

QString OnboardingHubModel::cueKey() const
{
    const auto cue = walkthrough_.currentHubCue();
    return cue ? QString::fromStdString(cue->blockID) : QString();
}

void OnboardingHubModel::setStageFrame(const QRectF& frame)
{
    // QRectF compares approximately, so a tiny layout difference causes no new signal.
    if (frame != stageFrame_) {
        stageFrame_ = frame;
        emit changed();
    }
}

std::vector<HubFlowTarget> OnboardingHubModel::visibleTargets() const
{
    if (!walkthrough_.introPlaying() && !showsAllFlows()) {
        return {};
    }
    return walkthrough_.visibleTargets(flowTargets());
}

QVariantList OnboardingHubModel::cards() const
{
    const auto completed = state_.completedBlockIDs();
    const bool all = showsAllFlows();
    QVariantList list;
    for (const auto& target : visibleTargets()) {
        const OnboardingBlock* block = OnboardingBlock::find(target.blockID);
        const bool done = completed.contains(target.blockID);
        const QString title = QString::fromStdString(block->title);
        QVariantMap card = toVariant(target.highlight);
        card.insert("blockID", QString::fromStdString(target.blockID));
        card.insert("enabled", all);
        card.insert("completed", done);
        // A new block titled T of 3 minutes reads "T · 3 min", a completed one "Review T". During
        // the intro the badge is empty, while the accessible name is set either way.
        card.insert("badge", all ? (done ? QStringLiteral("Review ") + title
                                         : title + QStringLiteral(" · %1 min").arg(block->minutes))
                                 : QString());
        card.insert("accessibleName", (done ? QStringLiteral("Review ") : QStringLiteral("Start ")) + title);
        card.insert("accessibleHint", QStringLiteral("About %1 minutes").arg(block->minutes));
        list.push_back(card);
    }
    return list;
}

QVariantList OnboardingHubModel::veilCutouts() const
{
    QVariantList list;
    if (walkthrough_.introPlaying()) {
        const auto shown = visibleTargets();
        // During the intro the list holds only the current cue's block, so there is one hole, or
        // none between cues or when that column could not be placed.
        if (!shown.empty()) {
            list.push_back(toVariant(shown.front().highlight.cutout));
        }
    } else if (showsAllFlows()) {
        for (const auto& target : flowTargets()) {
            list.push_back(toVariant(target.highlight.cutout));
        }
    }
    return list;
}

bool OnboardingHubModel::veilPlain() const
{
    // With all flows showing this is false even when no column could be placed and the list of
    // holes is empty.
    return !showsAllFlows() && veilCutouts().isEmpty();
}

QVariantMap OnboardingHubModel::pointer() const
{
    // Takes the full list, since the walkthrough picks the cue's target itself.
    const auto cue = walkthrough_.cuePointer(flowTargets());
    if (!cue) {
        return {};
    }
    return {{"highlight", toVariant(cue->highlight)},
            {"stepID", QString::fromStdString(cue->stepID)},
            {"click", cue->gesture == OnboardingDemoGesture::click},
            {"budget", cue->budget}};
}

} // namespace quenda::onboarding

/*
 * Turns the tour's state and the overlay's surroundings into one stored layout that the view's
 * properties read. Changing the context, anchors or host goes through rebuild(), which replaces
 * the card and Pro Tools models and renews the connections; a new overlay, inset or card size only
 * needs relayout(). Every watched change also ends in relayout(), which gathers the inputs afresh,
 * calls layoutOverlay and announces the result. On the main host, control frames pass from the
 * window's map into the tour's geometry state, whose own signal then brings them back here as a
 * relayout.
 */
#include <Quenda2/onboarding/OnboardingTourOverlayModel.h>

#include <Quenda2/onboarding/OnboardingAppCursorModel.h>
#include <Quenda2/onboarding/OnboardingSpotlightVeil.h>
#include <Quenda2/onboarding/OnboardingState.h>

#include <vEditorEngine/controls/EditorControlFrames.h>

#include <QQuickWindow>

#include <cmath>

namespace quenda::onboarding {

OnboardingTourContext::OnboardingTourContext(OnboardingState* state, OnboardingProToolsServices proTools,
                                             OnboardingStepCardModel::DemoAudioHandler showDemoAudio, QObject* parent)
    : QObject(parent), state_(state), proTools_(std::move(proTools)), showDemoAudio_(std::move(showDemoAudio))
{
}

QObject* OnboardingTourContext::stateObject() const
{
    return state_;
}

OnboardingTourOverlayModel::OnboardingTourOverlayModel(QObject* parent) : QObject(parent) {}

// QObject's own destructor would drop these connections only after the members are gone; cutting
// them first keeps a late signal from running relayout() on a half-destroyed model.
OnboardingTourOverlayModel::~OnboardingTourOverlayModel()
{
    for (const auto& watch : watches_) {
        QObject::disconnect(watch);
    }
    for (const auto& watch : overlayWatches_) {
        QObject::disconnect(watch);
    }
    QObject::disconnect(editorControlsWatch_);
}

void OnboardingTourOverlayModel::componentComplete()
{
    // classBegin() cleared the flag, so the properties QML assigned before this point did not
    // rebuild one by one; this single rebuild takes them all. A model made in C++ never gets
    // classBegin() and rebuilds on each setter from the start.
    complete_ = true;
    rebuild();
}

void OnboardingTourOverlayModel::setContext(OnboardingTourContext* context)
{
    if (context == context_) {
        return;
    }
    context_ = context;
    rebuild();
    // After completion rebuild() has already sent this signal; before completion it returns early,
    // and this is the only announcement of the new context.
    emit contextChanged();
}

void OnboardingTourOverlayModel::setOverlay(QQuickItem* overlay)
{
    if (overlay == overlay_) {
        return;
    }
    overlay_ = overlay;
    // Follows the new item and, through watchEditorControls(), its window. The card does not
    // depend on the overlay, so it is kept.
    watchOverlay();
    relayout();
    emit contextChanged();
}

void OnboardingTourOverlayModel::setAnchors(OnboardingAnchorsHost* anchors)
{
    if (anchors == anchors_) {
        return;
    }
    anchors_ = anchors;
    rebuild();
    emit contextChanged();
}

void OnboardingTourOverlayModel::setHostValue(OnboardingAnchorsHost::Host host)
{
    // The cast, like the one back in hostValue(), relies on both enums giving the same host the
    // same number.
    const auto next = static_cast<OnboardingHost>(host);
    if (next == host_) {
        return;
    }
    host_ = next;
    rebuild();
    emit contextChanged();
}

void OnboardingTourOverlayModel::setTopInset(double inset)
{
    if (inset == topInset_) {
        return;
    }
    topInset_ = inset;
    relayout();
    emit contextChanged();
}

void OnboardingTourOverlayModel::reportCardSize(double width, double height)
{
    // Written as a negation so that a NaN height is turned away along with zero and negative ones.
    if (!(height > 0)) {
        return;
    }
    // Measured against the last accepted size: after 320 x 200, a report of 320.4 x 200.3 is
    // dropped and 320 x 201 is taken. This also ends the loop in which a placement causes a new
    // measurement.
    if (std::abs(width - cardSize_.width()) <= 0.5 && std::abs(height - cardSize_.height()) <= 0.5) {
        return;
    }
    cardSize_ = QSizeF(width, height);
    // The card measures itself while it is being laid out: placing it again waits for the next turn.
    QMetaObject::invokeMethod(this, &OnboardingTourOverlayModel::relayout, Qt::QueuedConnection);
}

void OnboardingTourOverlayModel::watchOverlay()
{
    for (const auto& watch : overlayWatches_) {
        QObject::disconnect(watch);
    }
    overlayWatches_.clear();
    if (!overlay_) {
        return;
    }
    for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                        &QQuickItem::heightChanged}) {
        overlayWatches_.push_back(connect(overlay_, signal, this, &OnboardingTourOverlayModel::relayout));
    }
    // An item can gain, lose or change its window after it is set here, and the control map
    // belongs to the window.
    overlayWatches_.push_back(
        connect(overlay_, &QQuickItem::windowChanged, this, &OnboardingTourOverlayModel::watchEditorControls));
    watchEditorControls();
}

void OnboardingTourOverlayModel::watchEditorControls()
{
    // Dropped before the checks below, so a model that leaves the main host or loses its window
    // also stops handing frames over.
    QObject::disconnect(editorControlsWatch_);
    OnboardingState* state = context_ ? context_->state() : nullptr;
    QQuickWindow* window = overlay_ ? overlay_->window() : nullptr;
    // The other hosts' windows hold no editor: their empty maps would hide the main window's.
    if (!state || !window || host_ != OnboardingHost::main) {
        return;
    }
    ve::EditorControlFrameMap* controls = ve::EditorControlFrameMap::of(window);
    const QPointer<OnboardingState> target(state);
    // The raw map pointer is the connection's sender, so the lambda cannot be called by signal
    // after the map is gone. The state is not part of the connection and may die earlier, hence
    // the guarded pointer.
    const auto hand = [controls, target] {
        if (target) {
            target->geometry().setEditorControlFrames(controls->frames());
        }
    };
    editorControlsWatch_ = connect(controls, &ve::EditorControlFrameMap::framesChanged, this, hand);
    // The map may have been filled before the connection was made, so its present content is
    // handed over at once.
    hand();
}

void OnboardingTourOverlayModel::rebuild()
{
    if (!complete_) {
        return;
    }
    // Without this, each rebuild would add a second set of connections and one change would lay
    // out several times.
    for (const auto& watch : watches_) {
        QObject::disconnect(watch);
    }
    watches_.clear();
    // The card on screen keeps its model until the view has let it go: the old ones are deleted
    // only after the change is announced.
    if (card_) {
        card_.release()->deleteLater();
    }
    if (proTools_) {
        proTools_.release()->deleteLater();
    }
    OnboardingState* state = context_ ? context_->state() : nullptr;
    // With no context both models stay empty and card() returns null; a context whose state is
    // gone still gets a card, with a null state.
    if (context_) {
        proTools_ = std::make_unique<OnboardingProToolsSection>(context_->proTools());
        // Only the main window reveals the demo audio; the other hosts' button does nothing.
        OnboardingStepCardModel::DemoAudioHandler reveal;
        if (host_ == OnboardingHost::main) {
            reveal = context_->showDemoAudio();
        }
        card_ = std::make_unique<OnboardingStepCardModel>(proTools_.get(), std::move(reveal));
        proTools_->setState(state);
        card_->setState(state);
        watches_.push_back(connect(context_, &OnboardingTourContext::demoMaterialsChanged, proTools_.get(),
                                   &OnboardingProToolsSection::demoChanged));
    }
    if (state) {
        watches_.push_back(connect(state, &content::ContentTour::changed, this, &OnboardingTourOverlayModel::relayout));
        watches_.push_back(connect(&state->stepProgress(), &OnboardingStepProgress::snapshotChanged, this,
                                   &OnboardingTourOverlayModel::relayout));
        watches_.push_back(connect(&state->geometry(), &OnboardingGeometryState::editorControlFramesChanged, this,
                                   &OnboardingTourOverlayModel::relayout));
    }
    if (anchors_) {
        watches_.push_back(
            connect(anchors_, &OnboardingAnchorsHost::framesChanged, this, &OnboardingTourOverlayModel::relayout));
    }
    // Runs after the geometry signal is connected, and before the final relayout, so that the
    // layout announced below already includes the frames handed over here.
    watchEditorControls();
    relayout();
    emit contextChanged();
}

void OnboardingTourOverlayModel::relayout()
{
    OnboardingState* state = context_ ? context_->state() : nullptr;
    OverlayLayoutInputs in;
    // Outside an active block the layout gets a null step, even if the state could still name one.
    in.step = state && state->activeBlock() ? state->currentStep() : nullptr;
    in.host = host_;
    in.topInset = topInset_;
    // Until the first report this is the default QSizeF, -1 x -1, and not a measured size.
    in.cardSize = cardSize_;
    if (overlay_) {
        in.size = overlay_->size();
        in.frames.origin = overlay_->mapToScene(QPointF(0, 0));
    }
    if (anchors_) {
        in.frames.anchors = anchors_->anchors();
    }
    if (state) {
        in.frames.editorControls = state->geometry().editorControlFrames();
    }
    layout_ = layoutOverlay(in);
    // Sent even when the layout came out equal, because stepID, gesture and narrationClip share
    // this signal and read the state directly instead of layout_.
    emit layoutChanged();
}

OnboardingTourOverlayModel::Veil OnboardingTourOverlayModel::veil() const
{
    // A layout that is not drawn has no veil, whatever its veil field says.
    if (!layout_.drawn) {
        return Veil::None;
    }
    switch (layout_.veil) {
    case OverlayLayout::Veil::none:
        return Veil::None;
    case OverlayLayout::Veil::light:
        return Veil::Light;
    case OverlayLayout::Veil::dark:
        return Veil::Dark;
    case OverlayLayout::Veil::full:
        return Veil::Full;
    }
    return Veil::None;
}

double OnboardingTourOverlayModel::veilOpacity() const
{
    // Every veil but Light gets 0.58, None included, so the opacity alone does not tell whether
    // there is a veil.
    return veil() == Veil::Light ? 0.12 : 0.58;
}

QVariantList OnboardingTourOverlayModel::cutouts() const
{
    // A full veil has no hole even when a highlight exists; otherwise the list holds exactly one
    // cutout.
    if (!layout_.highlight || veil() == Veil::Full) {
        return {};
    }
    return {toVariant(layout_.highlight->cutout)};
}

QVariantMap OnboardingTourOverlayModel::highlight() const
{
    // Without a highlight a default geometry is converted, so the view still gets a map;
    // hasHighlight tells the two cases apart.
    return layout_.highlight ? toVariant(*layout_.highlight) : toVariant(OnboardingHighlightGeometry{});
}

QString OnboardingTourOverlayModel::stepID() const
{
    OnboardingState* state = context_ ? context_->state() : nullptr;
    const OnboardingStep* step = state ? state->currentStep() : nullptr;
    return step ? QString::fromStdString(step->id) : QString();
}

int OnboardingTourOverlayModel::gesture() const
{
    OnboardingState* state = context_ ? context_->state() : nullptr;
    const OnboardingStep* step = state ? state->currentStep() : nullptr;
    // No state, no step and any gesture other than select all come out as Click.
    const bool select = step && step->demoGesture() == OnboardingDemoGesture::select;
    return static_cast<int>(select ? OnboardingAppCursorModel::Gesture::Select : OnboardingAppCursorModel::Gesture::Click);
}

QString OnboardingTourOverlayModel::narrationClip() const
{
    OnboardingState* state = context_ ? context_->state() : nullptr;
    const OnboardingStep* step = state ? state->currentStep() : nullptr;
    return step && step->audioName ? QString::fromStdString(*step->audioName) : QString();
}

} // namespace quenda::onboarding

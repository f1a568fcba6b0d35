#pragma once

// What a tour overlay draws for the current step, for the host it sits in: whether it draws at
// all, the veil (none, light around the hole, dark around it, or full), the highlight the demo
// pointer plays over, the arrow towards the toolbar's Settings button, and the step card with its
// place. Recomputed whenever the tour, the step's progress, the anchors, the editor's control
// frames or the overlay's frame change; the main window's overlay is also what hands that
// window's editor control frames to the tour. The tour's services come from one
// OnboardingTourContext the application makes. Main thread.
//     OnboardingTourOverlayModel { context: tourContext; overlay: root; anchors: anchorsHost;
//                                  host: OnboardingAnchorsHost.Main }

#include <Quenda2/onboarding/OnboardingState.h>

#include <Quenda2/onboarding/OnboardingAnchorsHost.h>
#include <Quenda2/onboarding/OnboardingOverlayLayout.h>
#include <Quenda2/onboarding/OnboardingProToolsSection.h>
#include <Quenda2/onboarding/OnboardingStepCardModel.h>

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace quenda::onboarding {


// The tour as the overlays reach it: the state, the Pro Tools and demo services of the Pro Tools
// steps, and what "Show demo audio" does in the main window.
class OnboardingTourContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the tour's context")
    Q_PROPERTY(QObject* state READ stateObject CONSTANT)

public:
    OnboardingTourContext(OnboardingState* state, OnboardingProToolsServices proTools,
                          OnboardingStepCardModel::DemoAudioHandler showDemoAudio, QObject* parent = nullptr);

    OnboardingState* state() const { return state_; }
    QObject* stateObject() const;
    const OnboardingProToolsServices& proTools() const { return proTools_; }
    const OnboardingStepCardModel::DemoAudioHandler& showDemoAudio() const { return showDemoAudio_; }

Q_SIGNALS:
    // The demo materials moved on (fetching, ready, failed): the Pro Tools sections re-read their rows.
    void demoMaterialsChanged();

private:
    QPointer<OnboardingState> state_;
    OnboardingProToolsServices proTools_;
    OnboardingStepCardModel::DemoAudioHandler showDemoAudio_;
};

class OnboardingTourOverlayModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(quenda::onboarding::OnboardingTourContext* context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(QQuickItem* overlay READ overlay WRITE setOverlay NOTIFY contextChanged)
    Q_PROPERTY(quenda::onboarding::OnboardingAnchorsHost* anchors READ anchors WRITE setAnchors NOTIFY contextChanged)
    Q_PROPERTY(quenda::onboarding::OnboardingAnchorsHost::Host host READ hostValue WRITE setHostValue NOTIFY contextChanged)
    Q_PROPERTY(double topInset READ topInset WRITE setTopInset NOTIFY contextChanged)
    // Outputs.
    Q_PROPERTY(bool drawn READ drawn NOTIFY layoutChanged)
    Q_PROPERTY(Veil veil READ veil NOTIFY layoutChanged)
    Q_PROPERTY(double veilOpacity READ veilOpacity NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList cutouts READ cutouts NOTIFY layoutChanged)
    Q_PROPERTY(bool hasHighlight READ hasHighlight NOTIFY layoutChanged)
    Q_PROPERTY(QVariantMap highlight READ highlight NOTIFY layoutChanged)
    Q_PROPERTY(QString stepID READ stepID NOTIFY layoutChanged)
    Q_PROPERTY(int gesture READ gesture NOTIFY layoutChanged)
    Q_PROPERTY(QString narrationClip READ narrationClip NOTIFY layoutChanged)
    Q_PROPERTY(bool showsArrow READ showsArrow NOTIFY layoutChanged)
    Q_PROPERTY(QPointF arrowCenter READ arrowCenter NOTIFY layoutChanged)
    Q_PROPERTY(bool showsCard READ showsCard NOTIFY layoutChanged)
    Q_PROPERTY(QPointF cardCenter READ cardCenter NOTIFY layoutChanged)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY layoutChanged)
    Q_PROPERTY(quenda::onboarding::OnboardingStepCardModel* card READ card NOTIFY contextChanged)

public:
    enum class Veil { None, Light, Dark, Full };
    Q_ENUM(Veil)

    explicit OnboardingTourOverlayModel(QObject* parent = nullptr);
    ~OnboardingTourOverlayModel() override;

    void classBegin() override { complete_ = false; }
    void componentComplete() override;

    OnboardingTourContext* context() const { return context_; }
    void setContext(OnboardingTourContext* context);
    QQuickItem* overlay() const { return overlay_; }
    void setOverlay(QQuickItem* overlay);
    OnboardingAnchorsHost* anchors() const { return anchors_; }
    void setAnchors(OnboardingAnchorsHost* anchors);
    OnboardingHost host() const { return host_; }
    OnboardingAnchorsHost::Host hostValue() const { return static_cast<OnboardingAnchorsHost::Host>(host_); }
    void setHostValue(OnboardingAnchorsHost::Host host);
    double topInset() const { return topInset_; }
    void setTopInset(double inset);

    // The card's measured size: taken when it differs by more than half a point, never a zero height.
    Q_INVOKABLE void reportCardSize(double width, double height);
    QSizeF cardSize() const { return cardSize_; }

    const OverlayLayout& layout() const { return layout_; }
    bool drawn() const { return layout_.drawn; }
    Veil veil() const;
    double veilOpacity() const;
    QVariantList cutouts() const;
    bool hasHighlight() const { return layout_.highlight.has_value(); }
    QVariantMap highlight() const;
    QString stepID() const;
    int gesture() const;
    QString narrationClip() const;
    bool showsArrow() const { return layout_.drawn && layout_.showsArrow; }
    QPointF arrowCenter() const { return layout_.arrowCenter; }
    bool showsCard() const { return layout_.drawn && layout_.showsCard; }
    QPointF cardCenter() const { return layout_.cardCenter; }
    double cardWidth() const { return layout_.cardWidth; }
    OnboardingStepCardModel* card() const { return card_.get(); }
    OnboardingProToolsSection* proTools() const { return proTools_.get(); }

    // Lays out again now (the watched changes do it by themselves).
    void relayout();

Q_SIGNALS:
    void contextChanged();
    void layoutChanged();

private:
    void rebuild();
    void watchOverlay();
    // The main host hands its window's editor control frames to the tour's geometry state.
    void watchEditorControls();

    QPointer<OnboardingTourContext> context_;
    QPointer<QQuickItem> overlay_;
    QPointer<OnboardingAnchorsHost> anchors_;
    OnboardingHost host_ = OnboardingHost::main;
    double topInset_ = 0;
    QSizeF cardSize_;
    std::unique_ptr<OnboardingProToolsSection> proTools_;
    std::unique_ptr<OnboardingStepCardModel> card_;
    std::vector<QMetaObject::Connection> watches_;
    std::vector<QMetaObject::Connection> overlayWatches_;
    QMetaObject::Connection editorControlsWatch_;
    OverlayLayout layout_;
    bool complete_ = true;
};

} // namespace quenda::onboarding

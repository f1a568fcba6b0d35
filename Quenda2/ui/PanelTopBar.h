#pragma once

// The bar above the workflow screens in the panel chrome: the queue button, a spacer, the prints
// actions (refresh and delete) of the export screen, the routing actions of the import and
// organise screens, the owner's accessory and the settings button. Each group shows as the
// owner asks; the queue button also steps aside while the guided tour is on screen.

#include <Quenda2/ui/QueueToolbarButton.h>
#include <Quenda2/ui/RefreshExportButton.h>
#include <Quenda2/ui/RoutingToolbarButtons.h>

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quenda::ui {

// "Settings" with the gear: opens the settings window through its owner; the tour's anchor
// "chromeSettingsButton".
class SettingsToolbarButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(QString toolTip READ toolTip CONSTANT)
    Q_PROPERTY(QString anchorName READ anchorName CONSTANT)

public:
    using QObject::QObject;

    QString title() const { return QStringLiteral("Settings"); }
    QString symbol() const { return QStringLiteral("gearshape"); }
    QString toolTip() const { return QStringLiteral("Open Settings (Ctrl+,)"); }
    QString anchorName() const { return QStringLiteral("chromeSettingsButton"); }

    Q_INVOKABLE void trigger() { emit triggered(); }

Q_SIGNALS:
    void triggered();
};

class PanelTopBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::QueueManaging* queue READ queue WRITE setQueue NOTIFY queueChanged)
    // The owner's way to the processing screen; the queue button shows only with it and a queue.
    Q_PROPERTY(QJSValue queueAction READ queueActionValue WRITE setQueueActionValue NOTIFY queueActionChanged)
    Q_PROPERTY(bool isViewingQueue READ isViewingQueue WRITE setIsViewingQueue NOTIFY isViewingQueueChanged)
    Q_PROPERTY(bool showsPrintsActions READ showsPrintsActions WRITE setShowsPrintsActions NOTIFY layoutChanged)
    Q_PROPERTY(bool showsRoutingActions READ showsRoutingActions WRITE setShowsRoutingActions NOTIFY layoutChanged)
    Q_PROPERTY(quenda::ui::ExportRefreshSource* exportSource READ exportSource WRITE setExportSource NOTIFY
                   exportSourceChanged)
    Q_PROPERTY(
        quenda::ImportRoutingSource* importSource READ importSource WRITE setImportSource NOTIFY importSourceChanged)
    Q_PROPERTY(ve::MultiTrackEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)
    // The guided tour's OnboardingState.isOnScreen.
    Q_PROPERTY(bool onboardingOnScreen READ onboardingOnScreen WRITE setOnboardingOnScreen NOTIFY layoutChanged)
    Q_PROPERTY(bool showsQueueButton READ showsQueueButton NOTIFY layoutChanged)
    Q_PROPERTY(bool showsSelectionCounter READ showsSelectionCounter NOTIFY layoutChanged)
    Q_PROPERTY(quenda::ui::QueueToolbarButtonModel* queueButton READ queueButton CONSTANT)
    Q_PROPERTY(quenda::ui::RefreshExportButtonModel* refreshButton READ refreshButton CONSTANT)
    Q_PROPERTY(quenda::ui::RoutingSelectionCounterModel* selectionCounter READ selectionCounter CONSTANT)
    Q_PROPERTY(quenda::ui::SelectAllRoutingButtonModel* selectAllButton READ selectAllButton CONSTANT)
    Q_PROPERTY(quenda::ui::AssignBusMenuModel* assignBusMenu READ assignBusMenu CONSTANT)
    Q_PROPERTY(quenda::ui::SettingsToolbarButtonModel* settingsButton READ settingsButton CONSTANT)
    // Layout constants of the bar.
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double minimumSpacerLength READ minimumSpacerLength CONSTANT)
    Q_PROPERTY(double dividerHeight READ dividerHeight CONSTANT)
    Q_PROPERTY(double horizontalPadding READ horizontalPadding CONSTANT)
    Q_PROPERTY(double verticalPadding READ verticalPadding CONSTANT)

public:
    explicit PanelTopBarModel(QObject* parent = nullptr);

    QueueManaging* queue() const { return queue_; }
    void setQueue(QueueManaging* queue);
    // An empty function takes the queue button away.
    void setQueueAction(std::function<void()> action);
    QJSValue queueActionValue() const { return queueActionValue_; }
    void setQueueActionValue(const QJSValue& action);
    bool hasQueueAction() const { return static_cast<bool>(queueAction_); }
    bool isViewingQueue() const { return queueButton_->isViewingQueue(); }
    void setIsViewingQueue(bool viewing);
    bool showsPrintsActions() const { return showsPrintsActions_; }
    void setShowsPrintsActions(bool shows);
    bool showsRoutingActions() const { return showsRoutingActions_; }
    void setShowsRoutingActions(bool shows);
    ExportRefreshSource* exportSource() const { return refreshButton_->source(); }
    void setExportSource(ExportRefreshSource* source);
    ImportRoutingSource* importSource() const { return selectionCounter_->source(); }
    void setImportSource(ImportRoutingSource* source);
    ve::MultiTrackEngine* engine() const { return selectAllButton_->engine(); }
    void setEngine(ve::MultiTrackEngine* engine);
    bool onboardingOnScreen() const { return onboardingOnScreen_; }
    void setOnboardingOnScreen(bool onScreen);

    // A queue and a way to it, and no part of the tour on screen.
    bool showsQueueButton() const;
    // With the routing actions, while anything is selected.
    bool showsSelectionCounter() const;

    QueueToolbarButtonModel* queueButton() const { return queueButton_; }
    RefreshExportButtonModel* refreshButton() const { return refreshButton_; }
    RoutingSelectionCounterModel* selectionCounter() const { return selectionCounter_; }
    SelectAllRoutingButtonModel* selectAllButton() const { return selectAllButton_; }
    AssignBusMenuModel* assignBusMenu() const { return assignBusMenu_; }
    SettingsToolbarButtonModel* settingsButton() const { return settingsButton_; }

    static double spacing() { return 10; }
    static double minimumSpacerLength() { return 12; }
    static double dividerHeight() { return 18; }
    static double horizontalPadding() { return 14; }
    static double verticalPadding() { return 12; }

Q_SIGNALS:
    void queueChanged();
    void queueActionChanged();
    void isViewingQueueChanged();
    void exportSourceChanged();
    void importSourceChanged();
    void engineChanged();
    void layoutChanged();
    // The settings button's click: the owner opens the settings window.
    void settingsRequested();

private:
    QueueToolbarButtonModel* queueButton_;
    RefreshExportButtonModel* refreshButton_;
    RoutingSelectionCounterModel* selectionCounter_;
    SelectAllRoutingButtonModel* selectAllButton_;
    AssignBusMenuModel* assignBusMenu_;
    SettingsToolbarButtonModel* settingsButton_;
    QPointer<QueueManaging> queue_;
    std::function<void()> queueAction_;
    QJSValue queueActionValue_;
    bool showsPrintsActions_ = false;
    bool showsRoutingActions_ = false;
    bool onboardingOnScreen_ = false;
};

} // namespace quenda::ui

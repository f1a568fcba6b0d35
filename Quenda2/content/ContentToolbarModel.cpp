/*
 * Derives the toolbar's visibilities and button states from the content on every read and keeps no
 * copy of them. What must be kept right is therefore the signals: setContent ties the content's
 * and its export model's changes to the one changed signal, on which QML reads the properties
 * again. Without content the queries give false and the actions do nothing.
 */
#include <Quenda2/content/ContentToolbarModel.h>

namespace quenda::content {

ContentToolbarModel::ContentToolbarModel(QObject* parent) : QObject(parent) {}

void ContentToolbarModel::setContent(ContentViewModel* content)
{
    if (content == content_) {
        return;
    }
    // Must come before the new connections overwrite the handles, or the former content would go
    // on triggering changed. Disconnecting a handle that was never connected is harmless, so the
    // first call needs no special case.
    for (QMetaObject::Connection& connection : connections_) {
        disconnect(connection);
    }
    content_ = content;
    if (content_) {
        connections_[0] =
            connect(content_, &ContentViewModel::currentScreenChanged, this, &ContentToolbarModel::changed);
        connections_[1] =
            connect(content_, &ContentViewModel::importSubScreenChanged, this, &ContentToolbarModel::changed);
        connections_[2] =
            connect(content_, &ContentViewModel::exportSubScreenChanged, this, &ContentToolbarModel::changed);
        connections_[3] = connect(content_, &ContentViewModel::layoutWidthChanged, this, &ContentToolbarModel::changed);
        connections_[4] = connect(content_, &ContentViewModel::tourChanged, this, &ContentToolbarModel::changed);
        // The print selection lives in the export model, which has its own signal; select-all and
        // delete would go stale without this.
        connections_[5] = connect(&content_->exportModel(), &ExportSessionModel::printSelectionChanged, this,
                                  &ContentToolbarModel::changed);
    }
    emit contentChanged();
    // Connecting emits nothing by itself, so the properties that follow the content are announced
    // here, also when it becomes null.
    emit changed();
}

bool ContentToolbarModel::isViewingQueue() const
{
    return content_ && content_->currentState() == AppState::processing;
}

bool ContentToolbarModel::tourCrowdsNarrowToolbar() const
{
    return content_ && content_->tour()->offersEndOnboarding() && content_->layoutWidth() == ui::LayoutWidth::Narrow;
}

bool ContentToolbarModel::showsExportPrintTools() const
{
    return content_ && content_->currentState() == AppState::export_
           && content_->exportSubScreen() == ExportScreens::Prints && !tourCrowdsNarrowToolbar();
}

bool ContentToolbarModel::showsRefreshButton() const
{
    // Unlike the prints tools, this shows on both export pages, and a narrow window hides it with
    // or without the tour.
    return content_ && content_->currentState() == AppState::export_
           && content_->layoutWidth() != ui::LayoutWidth::Narrow;
}

bool ContentToolbarModel::showsRoutingTools() const
{
    return content_ && isSessionScreen(content_->currentState())
           && content_->importSubScreen() == ImportScreens::SessionSettings;
}

bool ContentToolbarModel::offersEndOnboarding() const
{
    return content_ && content_->tour()->offersEndOnboarding();
}

bool ContentToolbarModel::showsNotificationBell() const
{
    // Follows whether the tour is on screen, a separate question from whether it offers its end
    // button.
    return content_ && !content_->tour()->isOnScreen();
}

bool ContentToolbarModel::allPrintsSelected() const
{
    return content_ && content_->exportModel().areAllPrintsSelected();
}

QString ContentToolbarModel::selectAllHelp() const
{
    // The help names what the next press does, not the present state.
    return allPrintsSelected() ? QStringLiteral("Deselect every print") : QStringLiteral("Select every print");
}

bool ContentToolbarModel::canDeletePrints() const
{
    return content_ && content_->exportModel().hasSelectedPrints();
}

void ContentToolbarModel::setAllPrintsSelected(bool selected)
{
    if (content_) {
        content_->exportModel().setAllPrintsSelected(selected);
    }
}

void ContentToolbarModel::deleteSelectedPrints()
{
    if (content_) {
        content_->exportModel().deleteSelectedPrints();
    }
}

void ContentToolbarModel::endOnboarding()
{
    if (content_) {
        content_->tour()->finishTour();
    }
}

} // namespace quenda::content

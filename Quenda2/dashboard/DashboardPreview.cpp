/*
 * Drives a real dashboard view model from settable fixture properties. The service callbacks read
 * the members at call time, so a change of input needs only `apply` to push it through, not a new
 * view model.
 */
#include <Quenda2/dashboard/DashboardPreview.h>

namespace quenda::dashboard {

DashboardPreview::DashboardPreview(QObject* parent) : QObject(parent)
{
    DashboardServices services;
    services.currentSession = [this]() -> std::optional<ptk::SessionInfo> {
        if (connection_ != QStringLiteral("session")) {
            return std::nullopt;
        }
        ptk::SessionInfo info;
        info.name = sessionName_.toStdString();
        // With the default name the path becomes "/Sessions/Film Mix Reel 3.ptx"; without a path
        // the session still has its name and formats.
        if (sessionHasPath_) {
            info.path = std::filesystem::path("/Sessions") / (info.name + ".ptx");
        }
        info.sampleRate = sampleRate_;
        info.bitDepth = bitDepth_;
        return info;
    };
    // Any value but "notConnected" counts as running, so "noSession" means running with nothing
    // open.
    services.isProToolsRunning = [this] { return connection_ != QStringLiteral("notConnected"); };
    services.openingSession = [this]() -> std::optional<std::string> {
        return opening_.isEmpty() ? std::nullopt : std::optional<std::string>(opening_.toStdString());
    };
    viewModel_ = new DashboardViewModel(std::move(services), this);
    connect(this, &DashboardPreview::inputsChanged, this, &DashboardPreview::apply);
    // The defaults emit no signal, so the first pass is called by hand.
    apply();
}

void DashboardPreview::apply()
{
    // Invalidation comes first, since the check below takes the connection the view model reports
    // for the new inputs.
    viewModel_->invalidate();
    viewModel_->recentsModel()->preview(recentsCount_);
    viewModel_->previewLastCheck(showsCheck_ ? std::optional<ProToolsConnection>(viewModel_->connection())
                                             : std::nullopt);
    viewModel_->refreshButton()->previewRefreshing(refreshing_);
}

} // namespace quenda::dashboard

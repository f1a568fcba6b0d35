#include "RootScene.h"

#include "LinkInbox.h"

#include <Quenda2/account/AuthManager.h>
#include <Quenda2/container/AppContainer.h>
#include <Quenda2/content/ContentViewModel.h>
#include <Quenda2/shell/AuthenticationViewModel.h>
#include <Quenda2/shell/LaunchGateAnalytics.h>
#include <Quenda2/shell/MainContentWindow.h>

#include <SystemKit/workspace/BundleInfo.h>

#include <QCoreApplication>

namespace quenda::app {

RootScene makeRootScene(AppContainer& container, LinkInbox& inbox)
{
    using shell::AuthenticationViewModel;
    auto contentWindow = std::make_unique<shell::MainContentWindow>();
    auto services = content::ContentViewModel::Services::from(container);
    services.window = [window = contentWindow.get()] { return window->ifShown(); };
    services.openSettingsWindow = [window = contentWindow.get()] { window->requestSettings(); };
    auto content = std::make_unique<content::ContentViewModel>(std::move(services));

    auto scene = std::make_unique<AuthenticationViewModel>(AuthenticationViewModel::Services{
        .authManager = container.authManager(),
        .auth = AuthenticationViewModel::AuthOperations::of(container.authManager()),
        .permissions = container.permissions(),
        .connectivity = container.connectivity(),
        .analytics = shell::LaunchGateAnalytics::standard(container.userDefaults()),
        .detection = container.dawDetection(),
        .defaults = container.userDefaults(),
        .sleeper = container.sleeper(),
        .bundlePath = QCoreApplication::applicationFilePath(),
        .subject = AuthenticationViewModel::subjectName(sk::mainBundleInfo()),
        .terminate = [] { QCoreApplication::quit(); },
    });
    QObject::connect(&inbox, &LinkInbox::openURL, scene.get(), &AuthenticationViewModel::openURL);
    return RootScene{std::move(contentWindow), std::move(content), std::move(scene)};
}

} // namespace quenda::app

#include "RootScene.h"

#include "LinkInbox.h"

#include <Quenda2/account/AuthManager.h>
#include <Quenda2/container/AppContainer.h>
#include <Quenda2/shell/AuthenticationViewModel.h>
#include <Quenda2/shell/LaunchGateAnalytics.h>

#include <SystemKit/workspace/BundleInfo.h>

#include <QCoreApplication>

namespace quenda::app {

std::unique_ptr<QObject> makeRootScene(AppContainer& container, LinkInbox& inbox)
{
    using shell::AuthenticationViewModel;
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
    return scene;
}

} // namespace quenda::app

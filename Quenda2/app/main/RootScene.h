#pragma once

// The root scene of the main window: its view model over the container's services, listening to
// the links that arrive in the inbox, and the guided tour over it.

#include <QObject>

#include <memory>

namespace quenda {
class AppContainer;
}

namespace quenda::app {

class LinkInbox;

// What the main window shows: the root scene's view model (quenda::shell::AuthenticationViewModel,
// the window's `rootScene`), the signed-in content's (quenda::content::ContentViewModel, its
// `contentModel`) and the window as that content sees it (quenda::shell::MainContentWindow, its
// `contentWindow`). The tour (quenda::onboarding::OnboardingRuntime) is the content's tour and
// holds the objects the window's tour layer reaches; it must outlive the content. The container
// and the inbox must outlive them all.
struct RootScene {
    std::unique_ptr<QObject> onboarding;
    std::unique_ptr<QObject> contentWindow;
    std::unique_ptr<QObject> content;
    std::unique_ptr<QObject> authentication;
};
RootScene makeRootScene(AppContainer& container, LinkInbox& inbox);
// Starts the root scene's launch checks ahead of its window; the window's own start of them then
// does nothing.
void startLaunchChecks(RootScene& scene);

} // namespace quenda::app

#pragma once

// The root scene of the main window: its view model over the container's services, listening to
// the links that arrive in the inbox.

#include <QObject>

#include <memory>

namespace quenda {
class AppContainer;
}

namespace quenda::app {

class LinkInbox;

// The scene's view model (quenda::shell::AuthenticationViewModel), which the main window takes
// as its `rootScene`. The container and the inbox must outlive it.
std::unique_ptr<QObject> makeRootScene(AppContainer& container, LinkInbox& inbox);

} // namespace quenda::app

#pragma once

namespace quenda {

// Prepares the program for the web engine that shows notification pages. Call it once, before the
// application object exists: the engine shares the scene graph's OpenGL contexts between windows.
// As root it prepares nothing unless the engine's sandbox was turned off in the environment. The
// engine's libraries are opened later, by startNotificationWebEngine.
void initializeNotificationWebEngine();
// Whether this program prepared it: a view without it shows a page's texts instead.
bool isNotificationWebEngineInitialized();
// Opens the web engine's module and declares the notification pages' scheme to it, once for the
// process. Call it before the first object of the web engine (a view, a profile) is made: the
// engine takes no scheme after that. False when the engine was not prepared or its module could
// not be opened.
bool startNotificationWebEngine();

} // namespace quenda

#pragma once

namespace quenda {

// Starts the web engine that shows notification pages. Call it once, before the application
// object exists (the engine shares the scene graph's OpenGL contexts between windows). As root it
// starts only when the engine's sandbox was turned off in the environment.
void initializeNotificationWebEngine();
// Whether this program started it: a view without it shows a page's texts instead.
bool isNotificationWebEngineInitialized();

} // namespace quenda

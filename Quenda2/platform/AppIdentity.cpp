/*
 * Builds the identity from literals alone, so it needs nothing set up before it.
 */
#include <Quenda2/platform/AppIdentity.h>

namespace quenda {

sk::AppIdentity applicationIdentity()
{
    return {"Velto!", "Quenda 2", "Quenda2", "QUENDA", "com.velto-ai.quenda2"};
}

} // namespace quenda

/*
 * Looks up the toast service by its name, anew on each call.
 */
#include "src/core/toast_links.h"
#include "src/core/autoload.h"

namespace game {

ToastLinks* ToastLinks::get() { return autoload_as<ToastLinks>(SERVICE_NAME); }

}  // namespace game

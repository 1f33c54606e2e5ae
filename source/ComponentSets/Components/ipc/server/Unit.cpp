#include "ipc/server/Module.h"
#include "ipc/server/SessionEvents.h"

namespace qz {

void FreeRegisteredModules();

namespace startup {
void uQzAppServer() {
  SESSIONTIMEOUT = 300;
  DefSessionHeaderClass = TypeOf<TQzAppServerSessionHeader>();
}
}  // namespace startup

namespace shutdown {
void uQzAppServer() {
  ClearSessionCreatedHandlers();
  FreeRegisteredModules();
}
}  // namespace shutdown

}  // namespace qz

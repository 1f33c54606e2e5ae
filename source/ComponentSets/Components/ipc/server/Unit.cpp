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
  // A push under way ends within its client's time-out, the longest of which is 10 seconds.
  WaitForCallbackPushes(std::chrono::seconds(11));
  ClearSessionCreatedHandlers();
  FreeRegisteredModules();
}
}  // namespace shutdown

}  // namespace qz

/*
 * Names TQzAppServerSessionHeader in one place, so callers need not include its header.
 */
#include "ipc/describe/SessionHeader.h"

#include "ipc/server/Module.h"

namespace qz::describe {

TClass SessionHeaderClass() { return TypeOf<TQzAppServerSessionHeader>(); }

}  // namespace qz::describe

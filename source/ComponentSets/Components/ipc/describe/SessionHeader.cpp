#include "ipc/describe/SessionHeader.h"

#include "ipc/invoke/Attributes.h"

namespace qz::describe {

TClass SessionHeaderClass() { return DefSessionHeaderClass ? DefSessionHeaderClass : TypeOf<TQzSessionHeader>(); }

}  // namespace qz::describe

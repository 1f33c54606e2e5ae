/*
 * Gives the session component its run-time name and its base class, TComponent.
 */
#include "Platform/exchange/EWSSession.h"

#include "Platform/rtl/Rtti.h"

namespace qz {

QZ_DESCRIBE_CLASS(TQzEWSSession) { t.Name("FMX.uQzEWSSession.TQzEWSSession").Base<TComponent>(); }

}  // namespace qz

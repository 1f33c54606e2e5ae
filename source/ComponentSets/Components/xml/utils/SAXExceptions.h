#pragma once

#include "common/uQzException.h"

namespace qz {

/// For applications that implement the SAX interfaces; the suite's own readers raise none of these.
QZ_EXCEPTION(EQzSAXException, EQzException);
QZ_EXCEPTION(EQzSAXNotRecognizedException, EQzSAXException);
QZ_EXCEPTION(EQzSAXNotSupportedException, EQzSAXException);

}  // namespace qz

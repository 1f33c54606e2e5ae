#pragma once

// The nullable values of XML Schema. Each is null when new, takes a plain value by assignment, and converts to its
// plain type, a null one giving zero. The numbers carry facets that they check on every assignment and computation.

#include "common/xs/BinaryString.h"
#include "common/xs/Integer.h"
#include "common/xs/Rational.h"
#include "common/xs/SimpleTypes.h"

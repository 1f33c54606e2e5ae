#pragma once

// The XML Schema forms of simple values, and the escaping of text. Every routine is safe on any thread.

#include "xml/utils/Dates.h"
#include "xml/utils/Escaping.h"
#include "xml/utils/Numbers.h"
#include "xml/utils/SAXExceptions.h"
#include "xml/utils/TypedValues.h"
#include "xml/utils/Variants.h"

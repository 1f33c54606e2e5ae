#pragma once

// JSON: escaping, the event readers, the document tree with path selection, and the bridges to typed values.

#include "xml/json/Array.h"
#include "xml/json/Document.h"
#include "xml/json/Escape.h"
#include "xml/json/FormReader.h"
#include "xml/json/Handler.h"
#include "xml/json/Messages.h"
#include "xml/json/Object.h"
#include "xml/json/Parser.h"
#include "xml/json/Reader.h"
#include "xml/json/SimpleType.h"
#include "xml/json/TypedValues.h"
#include "xml/json/Variants.h"
#include "xml/uQzJSONInterfaces.h"

#pragma once

// JSON: escaping, the event readers, the document tree with path selection, and the bridges to typed values.

#include "xml/json/Escape.h"
#include "xml/json/FormReader.h"
#include "xml/json/Messages.h"
#include "xml/json/Parser.h"
#include "xml/json/Reader.h"
#include "xml/uQzJSONInterfaces.h"

#pragma once

// Typed wrappers of one element, for classes that derive from TQzXMLSchemaElement.

#include "xml/schema/SchemaElement.h"

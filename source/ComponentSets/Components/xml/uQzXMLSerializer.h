#pragma once

// The classes behind the XML format, for those who derive from them.

#include "xml/serialization/DOMSerializers.h"
#include "xml/serialization/XMLDeserializer.h"
#include "xml/serialization/XMLSerializer.h"
#include "xml/uQzSerializer.h"

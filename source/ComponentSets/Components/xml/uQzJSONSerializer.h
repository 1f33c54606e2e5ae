#pragma once

// The classes behind the JSON format, for those who derive from them.

#include "xml/serialization/JSONDeserializer.h"
#include "xml/serialization/JSONDocSerializers.h"
#include "xml/serialization/JSONSerializer.h"
#include "xml/serialization/JSONValueDeserializers.h"
#include "xml/uQzSerializer.h"

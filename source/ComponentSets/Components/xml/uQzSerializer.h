#pragma once

// Writes any described value as JSON or XML and reads it back. Start with QzSerialize and QzDeserialize in
// serialization/Routines.h; docs/serialization.md is the introduction.

#include "xml/serialization/Hints.h"
#include "xml/serialization/Routines.h"
#include "xml/serialization/SerializableObject.h"

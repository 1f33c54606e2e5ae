#pragma once

// Type information: what an application writes once per type (Describe, QZ_CLASS), and what the serializers, invokers
// and generators read from it (TypeOf, TTypeInfo, TValue). docs/type-information.md is the introduction.

#include "Platform/rtl/rtti/Describe.h"
#include "Platform/rtl/rtti/Registry.h"
#include "Platform/rtl/rtti/TypeInfo.h"
#include "Platform/rtl/rtti/Value.h"

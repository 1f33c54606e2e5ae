#pragma once

#include <string_view>

#include "Platform/rtl/Ref.h"
#include "Platform/rtl/Variant.h"

// JSON and XML documents for code that cannot link qzmarkup, which sets these hooks when it is loaded.

namespace qz {

using TQzCreateDocHook = Ref<IInterface> (*)(std::string_view text);
using TQzGetDocValueHook = Variant (*)(const Ref<IInterface>& document, std::string_view path);

void SetCreateJSONDoc(TQzCreateDocHook hook);
void SetGetJSONDocValue(TQzGetDocValueHook hook);
void SetCreateXMLDoc(TQzCreateDocHook hook);
void SetGetXMLDocValue(TQzGetDocValueHook hook);

/// Parse a text into a document. Like the two below, they raise EQzException when qzmarkup is not loaded.
Ref<IInterface> QzCreateJSONDoc(std::string_view text);
Ref<IInterface> QzCreateXMLDoc(std::string_view text);

/// The value of the first node that the path selects in such a document; unassigned when it selects none.
Variant QzGetJSONDocValue(const Ref<IInterface>& document, std::string_view path);
Variant QzGetXMLDocValue(const Ref<IInterface>& document, std::string_view path);

}  // namespace qz

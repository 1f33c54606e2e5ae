#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Exception.h"

namespace qz {

QZ_EXCEPTION(EXsltError, Exception);

/// Applies an XSLT 1.0 style sheet. All three texts are UTF-8, whatever they declare. Nothing is read from or written
/// to a file or the network: xsl:import, xsl:include and document() fail, as does a document type declaration. Any
/// failure raises EXsltError.
std::string XsltTransform(std::string_view xml, std::string_view stylesheet);

}  // namespace qz

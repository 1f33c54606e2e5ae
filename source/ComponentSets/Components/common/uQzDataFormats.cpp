/*
 * Maps a format name to its enum value; an unknown name raises nothing.
 */
#include "common/uQzDataFormats.h"

#include "Platform/rtl/Text.h"

namespace qz {

TQzDataSerializationFormatType GetDataSerializationFormat(std::string_view name) {
  if (name.empty() || SameText(name, "JSON")) return sfJSON;
  return SameText(name, "XML") ? sfXML : sfUnknown;
}

}  // namespace qz

/*
 * Finds the encoding and the first character that is not blank, then picks the XML reader for "<"
 * and the JSON reader for everything else, empty input included.
 */
#include "xml/sax/Input.h"

#include "common/uQzStreams.h"
#include "xml/sax/JSONReader.h"
#include "xml/sax/XMLReader.h"

namespace qz {

TQzSAXInput::TQzSAXInput(std::string_view bytes, TCodePage codePage)
    : Rest(bytes), CodePage(QzSkipByteOrderMark(Rest, codePage)) {
  if (CodePage == cpDefault) CodePage = QzDetectUtf16(Rest);

  const size_t width = CodePage == cpUTF16 || CodePage == cpUTF16BE ? 2 : 1;
  for (; Rest.size() >= width; Rest.remove_prefix(width)) {
    const ByteSpan unit = AsBytes(Rest);
    // In little-endian UTF-16 the bytes 3C 00 give 0x00 << 8 | 0x3C, which is '<'.
    const int c = width == 1 ? unit[0] : CodePage == cpUTF16 ? unit[1] << 8 | unit[0] : unit[0] << 8 | unit[1];
    IsXML = c == '<';
    // Leaving before remove_prefix keeps this character in Rest.
    if (c > ' ') break;
  }
}

std::unique_ptr<TQzSAXReader> TQzSAXInput::CreateReader(bool singleRoot) const {
  if (!IsXML) return std::make_unique<TQzSAXJSONReader>();
  auto reader = std::make_unique<TQzSAXXMLReader>();
  reader->SetSingleRoot(singleRoot);
  return reader;
}

}  // namespace qz

#pragma once

#include "crypt/certstore/Store.h"
#include "crypt/utils/Forms.h"

namespace qz::forms {

inline Bytes Marked(std::string_view text) {
  return Concatenate({AsBytes(cQzUTF8), AsBytes(EncodeText(text, cpUTF8))});
}
inline Bytes Marked(std::u16string_view text) { return Marked(ToUtf8(text)); }

inline std::string ContentAsText(ByteSpan content) {
  TMemoryStream stream(content);
  return QzReadText(stream);
}

inline PCERT_CONTEXT ContextOf(const TQzCertificate* certificate) {
  QZ_ASSERT(certificate);
  return certificate->GetCertContext();
}

inline std::vector<PCERT_CONTEXT> ContextsOf(const TQzCustomCertStore::Recipients& certificates) {
  std::vector<PCERT_CONTEXT> contexts;
  for (const TQzCertificate* certificate : certificates) contexts.push_back(ContextOf(certificate));
  return contexts;
}

}  // namespace qz::forms

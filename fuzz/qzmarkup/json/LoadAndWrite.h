#pragma once

#include "Platform/rtl/Text.h"
#include "xml/uQzJSON.h"

namespace qz {

/// The code pages in which the fuzzers hand over their bytes.
inline TCodePage SomeCodePage(size_t size) {
  constexpr TCodePage codePages[] = {cpDefault, cpUTF8, cpWindows1252};
  return codePages[size % std::size(codePages)];
}

/// A reader hands its handler nothing but UTF-8, whatever the bytes.
inline void CheckEvents(ByteSpan body, TCodePage codePage, bool isUrlFormEncoded) {
  TQzJSONParser parser;
  const auto check = [](const QzJSONString& text) { QZ_ASSERT(IsValidUtf8(text.str()), "The text is not UTF-8"); };
  parser.OnStartMember = check;
  parser.OnValue = [&](TQzJSONDataType, const QzJSONString& text) { check(text); };
  try {
    parser.ParseBuffer(body, codePage, isUrlFormEncoded);
  } catch (const EAssertionFailed&) {
    throw;
  } catch (const Exception&) {
  }
}

/// Asks every member for its value's node, which a loaded member makes only then.
inline void MakeEveryNode(TQzJSONBase* node) {
  if (!node) return;
  if (auto* member = dynamic_cast<TQzJSONMember*>(node)) return MakeEveryNode(member->GetValueObj());
  if (node->GetJSONType() != jdtObject && node->GetJSONType() != jdtArray) return;
  for (int i = 0; i < node->Count(); ++i) MakeEveryNode(node->Item(i));
}

/// A body either raises or loads, and then what is written from it must load again and be written the same, before
/// and after every node is made.
inline void LoadAndWrite(ByteSpan body, TCodePage codePage, bool isUrlFormEncoded) {
  CheckEvents(body, codePage, isUrlFormEncoded);
  const auto document = TQzJSONDocument::Create();
  try {
    TMemoryStream stream(body);
    document->LoadFromStream(stream, codePage, isUrlFormEncoded);
  } catch (const EAssertionFailed&) {
    throw;
  } catch (const Exception&) {
    // The part that was built must be sound too.
  }
  const std::string json = document->GetAsJSON();
  QZ_ASSERT(IsValidUtf8(json));
  QZ_ASSERT(QzFormatJSON(document->GetFormattedJSON()) == json);
  MakeEveryNode(document->GetRootValue());
  QZ_ASSERT(document->GetAsJSON() == json);
}

}  // namespace qz

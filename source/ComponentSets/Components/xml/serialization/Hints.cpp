#include "xml/serialization/Hints.h"

#include "common/uQzTypes.h"
#include "xml/serialization/Helper.h"

namespace qz {
namespace {

TClass FindHelperClass(std::string_view name, TClass base, const char* refusal) {
  const TClass helper = FindType(name);
  QZ_ASSERT(helper, "Check if you registered the helperclass and/or used the QualifiedName in the hint?");
  if (!helper->InheritsFrom(base)) throw Exception(refusal);
  return helper;
}

}  // namespace

QZ_DESCRIBE_CLASS(SerializerHint) { t.Name("uQzSerializer.SerializerHint"); }

TClass SerializerHint::GetSerializerHelperClass() const {
  QZ_ASSERT(Option == shoSerializerHelper);
  return FindHelperClass(Value, TypeOf<TQzSerializerHelper>(),
                         "The specified helperclass is not a descendant of TQzSerializerHelper!");
}

TClass SerializerHint::GetDeserializerHelperClass() const {
  QZ_ASSERT(Option == shoDeserializerHelper);
  return FindHelperClass(Value, TypeOf<TQzDeserializerHelper>(),
                         "The specified helperclass is not a descendant of TQzDeserializerHelper!");
}

const SerializerHint* GetSerializerHint(TQzAttributeList attributes, TSerializerHintOption option) {
  for (const auto& attribute : attributes) {
    const auto* hint = dynamic_cast<const SerializerHint*>(attribute.get());
    if (hint && hint->Option == option) return hint;
  }
  return nullptr;
}

}  // namespace qz

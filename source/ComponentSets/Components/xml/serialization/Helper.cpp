#include "xml/serialization/Helper.h"

#include <algorithm>
#include <vector>

#include "Platform/rtl/Rtti.h"

namespace qz {
namespace {

struct TQzSerializerHelperReg {
  /// Null in a row that goes by a generic name.
  TClass ValueClass;
  std::string ValueTypeName;
  TQzSerializerHelperClass SerializerHelperClass;
  TQzDeserializerHelperClass DeserializerHelperClass;
};

// Newest first, and never destroyed: the destructors of static objects may still serialize.
std::vector<TQzSerializerHelperReg>& Rows() {
  static auto* const rows = new std::vector<TQzSerializerHelperReg>;
  return *rows;
}

void AddRow(TQzSerializerHelperReg row) {
  QZ_ASSERT(!row.SerializerHelperClass || row.SerializerHelperClass->InheritsFrom(TypeOf<TQzSerializerHelper>()));
  QZ_ASSERT(!row.DeserializerHelperClass || row.DeserializerHelperClass->InheritsFrom(TypeOf<TQzDeserializerHelper>()));
  Rows().insert(Rows().begin(), std::move(row));
}

// "TPair<Shop.TBox,System.string>" gives "TPair<T,T>".
std::string NormalizedGenericName(TClass type) {
  std::string name = type->Name.substr(0, type->Name.find('<')) + "<T";
  for (size_t i = 1; i < type->GenericArguments.size(); ++i) name += ",T";
  return name + ">";
}

const TQzSerializerHelperReg* FindRow(TClass valueClass) {
  for (TClass type = valueClass; type; type = type->BaseType) {
    auto row = std::ranges::find(Rows(), type, &TQzSerializerHelperReg::ValueClass);
    if (row == Rows().end() && !type->GenericArguments.empty()) {
      row = std::ranges::find(Rows(), NormalizedGenericName(type), &TQzSerializerHelperReg::ValueTypeName);
    }
    if (row != Rows().end()) return &*row;
  }
  return nullptr;
}

}  // namespace

QZ_DESCRIBE_CLASS(TQzSerializerHelper) { t.Name("uQzSerializer.TQzSerializerHelper"); }
QZ_DESCRIBE_CLASS(TQzDeserializerHelper) { t.Name("uQzSerializer.TQzDeserializerHelper"); }

void QzRegisterSerializerHelper(TClass valueClass, TQzSerializerHelperClass serializerHelper,
                                TQzDeserializerHelperClass deserializerHelper) {
  QZ_ASSERT(valueClass);
  RegisterType(valueClass);
  const auto row = std::ranges::find(Rows(), valueClass, &TQzSerializerHelperReg::ValueClass);
  if (row != Rows().end() && row->SerializerHelperClass == serializerHelper) {
    const TClass present = row->DeserializerHelperClass;
    QZ_ASSERT(!present || !deserializerHelper || present == deserializerHelper,
              "Invalid Serializer/Deserializer combination!");
  }
  AddRow({valueClass, valueClass->QualifiedName, serializerHelper, deserializerHelper});
}

void QzRegisterSerializerHelper(std::string_view genericName, TQzSerializerHelperClass serializerHelper,
                                TQzDeserializerHelperClass deserializerHelper) {
  AddRow({nullptr, std::string(genericName), serializerHelper, deserializerHelper});
}

std::unique_ptr<TQzSerializerHelper> FindSerializerHelper(TClass valueClass) {
  const auto* row = FindRow(valueClass);
  return detail::Instantiate<TQzSerializerHelper>(row ? row->SerializerHelperClass : nullptr);
}

std::unique_ptr<TQzDeserializerHelper> FindDeserializerHelper(TClass valueClass) {
  const auto* row = FindRow(valueClass);
  return detail::Instantiate<TQzDeserializerHelper>(row ? row->DeserializerHelperClass : nullptr);
}

}  // namespace qz

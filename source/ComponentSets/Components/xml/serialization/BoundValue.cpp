/*
 * Turns an address and its type into the value that a serializer works on, and finds the class
 * that value really has.
 */
#include "xml/serialization/BoundValue.h"

namespace qz {
namespace {

TValue ValueAt(TQzInstancePtr instance, const TTypeInfo* type) {
  // A live object wins over the given type, which is then ignored; a null one falls through to the
  // type checks.
  if (instance.Object) return instance.Object;
  if (!type && instance.Data) throw Exception("No TypeInfo available!");
  if (!type) return {};
  if (type->Kind != tkClass) {
    QZ_ASSERT(instance.Data, "Only an object can be left out");
    return TValue::Borrow({type->Storage, instance.Data});
  }
  // A null address still gives a value of the declared class, holding null.
  TValue object = TValue::Make(type);
  object.SetObject(static_cast<TObject*>(instance.Data));
  return object;
}

}  // namespace

TQzBoundValue::TQzBoundValue(TQzInstancePtr instance, const TTypeInfo* type) : TValue(ValueAt(instance, type)) {}

const TTypeInfo* TQzBoundValue::RealType() const {
  if (!IsObject()) return Type();
  const TTypeInfo* declared = Type();
  if (declared->Kind != tkClass) return declared;
  if (const TObject* object = AsObject()) return object->ClassInfo();
  return declared == TypeOf<TObject>() ? nullptr : declared;
}

}  // namespace qz

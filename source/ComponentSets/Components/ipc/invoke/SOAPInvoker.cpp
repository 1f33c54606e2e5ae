#include "ipc/invoke/SOAPInvoker.h"

#include "Platform/rtl/Text.h"
#include "common/uQzEncodings.h"
#include "common/uQzTypes.h"
#include "ipc/invoke/ArgumentValues.h"
#include "xml/serialization/Routines.h"
#include "xml/serialization/ValueText.h"
#include "xml/utils/Numbers.h"

namespace qz {
namespace {

std::string XMLOf(TQzBoundValue value, bool excludeRoot) {
  const auto serializer = QzCreateSerializer(sfXML, std::move(value));
  serializer->SetParam("excludenamespaces", "true");
  serializer->SetParam("excluderoot", excludeRoot ? "true" : "false");
  return serializer->Serialize();
}

void SetMarkup(TQzDOMElement& element, std::string_view markup) {
  // A fragment that begins with text would be read as JSON, and markup is not escaped again.
  TrimLeft(markup).starts_with('<') ? element.SetInnerXML(markup) : element.SetNodeValueEx(std::string(markup));
}

// A moment in the form that the serializers write and the service's description names, a UTC one with its "Z".
std::string FloatText(const TValueRef& value) {
  if (value.MainTypeKind() != mtkDateTime) return QzDoubleToXML(static_cast<double>(value.AsFloat()));
  std::string text;
  detail::AppendMoment(text, value, {});
  return text;
}

// Fills an element of the answer with a value, as the description of the service has it.
void WriteValue(TQzDOMElement& element, const TValueRef& value, bool isMarkup) {
  const TTypeInfo* type = value.Type();
  switch (type->Kind) {
    case tkInteger:
    case tkInt64: return element.SetNodeValue(value.ToString());
    case tkFloat: return element.SetNodeValue(FloatText(value));
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
    case tkWChar:
      if (isMarkup) return SetMarkup(element, value.AsString());
      return element.SetNodeValue(value.AsString());
    case tkEnumeration:
      if (type->TypeKind == qtkBoolean) return element.SetNodeValue(QzBoolToXML(value.AsOrdinal() != 0));
      return element.SetNodeValue(type->EnumName(value.AsOrdinal()));
    // The text that the description gives a set, "[shLight,shDeep]", by the declared names, as an enumerator.
    case tkSet: return element.SetNodeValue(type->SetToString(value.AsOrdinal()));
    case tkVariant: return element.SetNodeValue(value.ToString());
    case tkClass: {
      TObject* object = value.AsObject();
      if (auto* stream = dynamic_cast<TStream*>(object)) {
        stream->SetPosition(0);
        const std::string bytes = stream->ReadToEnd();
        return element.SetNodeValue(TQzNetEncoding::Base64Ex().Encode(bytes));
      }
      if (!object) return;
      return SetMarkup(element, XMLOf(TQzBoundValue(object), true));
    }
    case tkInterface: {
      TObject* object = value.AsObject();
      if (!object) return;
      if (auto* serializable = dynamic_cast<IQzSerializable*>(object)) {
        TStringList params;
        params.Add("excludenamespaces=true");
        params.Add("excluderoot=false");
        return SetMarkup(element, serializable->Serialize(sfXML, &params));
      }
      if (dynamic_cast<IQzObject*>(object)) return SetMarkup(element, XMLOf(TQzBoundValue(object), false));
      throw Exception("Only IQzSerializable interfaces can be used as function AValues for WebMethods!");
    }
    // One element per item, named as the description's "ArrayOf" type has it.
    case tkArray:
    case tkDynArray:
    case tkRecord: return SetMarkup(element, XMLOf(TValue::Borrow(value), true));
    default:
      throw Exception(Format("The \"%s\" type may not be used as a function AValue type of a WebMethod!",
                             detail::KindName(type->Kind)));
  }
}

// No value, a nil object or a nullable value without one (a null TXsInt): the description lets such an element out
// (minOccurs 0), and an empty one would be no value of its type.
bool IsAbsent(const TValueRef& value) {
  const TTypeInfo* type = value.Type();
  if (!type) return true;
  if (type->Kind == tkClass) return !value.AsObject();
  return type->GetPlain && type->GetPlain(value.Data()).IsEmpty();
}

}  // namespace

void TQzSOAPInvoker::Initialize(std::string_view methodName, TStream& request, TQzDOMElement& responseElm) {
  FResponseElm = &responseElm;
  TQzInvoker::Initialize(methodName);
  if (!FMethod || request.GetPosition() >= request.GetSize()) return;
  TQzSOAPDeserializer reader(*this);
  reader.Deserialize(request);
}

void TQzSOAPInvoker::_Invoke(TValue& result) {
  TQzInvoker::_Invoke(result);
  QZ_ASSERT(FResponseElm, "The invoker has not been initialized!");
  const TTypeInfo* markup = TypeOf<QzXMLString>();
  if (!IsAbsent(result)) {
    const bool isMarkup = FMethod ? FMethod->ReturnType() == markup : FProperty->Type() == markup;
    WriteValue(*FResponseElm->AddElement(FMethodOrPropertyName + "Result"), result, isMarkup);
  }
  // Only what is declared as markup is written as markup.
  for (const auto& [index, parameter] : FOutputParams) {
    if (IsAbsent(FArgs[index])) continue;
    WriteValue(*FResponseElm->AddElement(parameter->Name), FArgs[index], parameter->Type() == markup);
  }
}

}  // namespace qz

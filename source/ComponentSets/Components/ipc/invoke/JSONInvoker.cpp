#include "ipc/invoke/JSONInvoker.h"

#include <algorithm>

#include "Platform/rtl/Text.h"
#include "common/uQzEncodings.h"
#include "common/uQzStringUtils.h"
#include "ipc/invoke/ResultWriter.h"
#include "network/uQzHTTPBase.h"
#include "xml/sax/Namespaces.h"
#include "xml/serialization/Routines.h"
#include "xml/utils/Escaping.h"

namespace qz {
namespace {

enum class TBodyKind : uint8_t { bkOctets, bkBase64, bkXML, bkForm, bkJSON };
using enum TBodyKind;

constexpr size_t CopyBlockSize = 1'048'576;

TBodyKind GetBodyKind(IQzBodyContent* body) {
  const std::string type = body ? LowerCase(body->GetContentType()) : std::string();
  if (type == "application/octet-stream") return bkOctets;
  if (type.starts_with("text/plain")) return bkBase64;
  if (type.find("xml") != type.npos) return bkXML;
  if (type.find("urlencoded") != type.npos) return bkForm;
  if (body && !body->IsEmpty()) {
    // JSON may start with blanks, as a client lays it out; a form may not.
    char first = ' ';
    TStream& stream = body->AsStream(true);
    while (first > 0 && first <= ' ' && stream.ReadUpTo(&first, 1) == 1) {
    }
    stream.SetPosition(0);
    if (first != '{' && first != '[') return bkForm;
  }
  return bkJSON;
}

// What follows the position, which the stream keeps.
std::string RestOf(TStream& stream) {
  const int64_t position = stream.GetPosition();
  std::string text = stream.ReadToEnd();
  stream.SetPosition(position);
  return text;
}

bool HasData(TStream* stream) { return stream && stream->GetPosition() < stream->GetSize(); }

// Whether an interface result is behind IQzObject, as a "mimeType" method's must be. Every serializable object is,
// since IQzSerializable derives from IQzObject; such an object only counts when it is one of the suite's counted
// objects, as before, and is not written as its bare class.
bool StandsBehindIQzObject(TObject& object) {
  if (!dynamic_cast<IQzObject*>(&object)) return false;
  return !dynamic_cast<IQzSerializable*>(&object) || dynamic_cast<TQzObject*>(&object) ||
         dynamic_cast<TQzComponent*>(&object);
}

}  // namespace

TQzJSONInvoker::TQzJSONInvoker(TComponent* appServer, TComponent* module, std::string_view moduleName)
    : TQzInvoker(appServer, module, moduleName) {}

TQzJSONInvoker::~TQzJSONInvoker() = default;

void TQzJSONInvoker::Initialize(std::string_view methodOrPropName, TQzStringStream* queryParams,
                                TQzStringStream* pathParams, IQzBodyContent* bodyContent, const TTypeInfo* moduleType,
                                const TRttiMethod* method, const TRttiProperty* property, bool isInvokable) {
  TQzInvoker::Initialize(methodOrPropName, moduleType, method, property, isInvokable);
  const TBodyKind bodyKind = GetBodyKind(bodyContent);

  // The one parameter that can take a raw or Base64 body.
  int streamParam = -1;
  if (FMethod && (bodyKind == bkOctets || bodyKind == bkBase64)) {
    for (int i = ArgumentCount() - 1; i >= 0; --i) {
      const TRttiParameter& parameter = FParameters[i];
      if (!parameter.Type()->InheritsFrom(TypeOf<TStream>()) || parameter.Flags.Contains(pfArray) ||
          parameter.Flags.Contains(pfOut)) {
        continue;
      }
      streamParam = streamParam == -1 ? i : -2;
    }
  }

  if (queryParams && queryParams->GetSize() > 0) {
    queryParams->SetPosition(0);
    const std::string text = queryParams->StringData();
    const std::string decoded = QzPercentDecode(ReplaceAll(text, "+", " "));
    const bool isJSON = decoded.starts_with('[') || decoded.starts_with('{');
    TMemoryStream query(isJSON ? decoded : text);
    TQzJSONInvokerDeserializer reader(*this);
    reader.Deserialize(query, !isJSON);
  }

  if (FMethod && HasData(pathParams)) ReadPath(RestOf(*pathParams));

  if (!bodyContent || bodyContent->IsEmpty()) return;
  TStream& body = bodyContent->AsStream(true);
  switch (bodyKind) {
    case bkXML: {
      TQzXMLInvokerDeserializer reader(*this);
      reader.Deserialize(body);
      break;
    }
    case bkJSON:
    case bkForm: {
      TQzJSONInvokerDeserializer reader(*this);
      reader.Deserialize(body, bodyKind == bkForm);
      break;
    }
    case bkOctets:
    case bkBase64: {
      if (streamParam < 0) break;
      const TTypeInfo* type = FParameters[streamParam].Type();
      std::unique_ptr<TObject> created =
          type == TypeOf<TStream>() ? std::make_unique<TQzMemoryStream>() : type->CreateInstance();
      auto& stream = dynamic_cast<TStream&>(*created);
      if (bodyKind == bkBase64) {
        TQzNetEncoding::Base64Ex().Decode(body, stream);
      } else {
        std::string block(CopyBlockSize, '\0');
        while (const size_t count = body.ReadUpTo(block.data(), block.size())) stream.WriteBuffer(block.data(), count);
      }
      // The method reads the body from its start.
      stream.SetPosition(0);
      SetArgumentObject(streamParam, std::move(created));
      break;
    }
  }
}

void TQzJSONInvoker::ReadPath(std::string_view text) {
  const std::vector<std::string_view> segments =
      ArgumentCount() == 1 ? std::vector<std::string_view>{text} : Split(text, '/');
  if (std::ssize(segments) > ArgumentCount()) throw Exception("Too many parameters!");
  for (size_t i = 0; i < segments.size(); ++i) {
    const TRttiParameter& parameter = FParameters[i];
    constexpr TParamFlags refused = {pfArray, pfAddress, pfReference, pfOut};
    if ((parameter.Flags & refused) != TParamFlags()) {
      throw Exception("The specified WebMethod cannot be called using a PATH based REST call!");
    }
    TValue value;
    if (!TValue(std::string(segments[i])).ToType(parameter.Type(), value)) {
      throw Exception(Format("An invalid argument was specified (%s)!", segments[i]));
    }
    FArgs[i].Assign(value);
  }
}

std::unique_ptr<TStream> TQzJSONInvoker::Invoke(std::string& resultMimeType) {
  FResultMimeType = resultMimeType;
  TQzInvoker::Invoke();
  resultMimeType = FResultMimeType;
  return std::move(FResultStream);
}

void TQzJSONInvoker::_Invoke(TValue& result) {
  TQzInvoker::_Invoke(result);
  const std::string& name = FMethodOrPropertyName;

  const TRttiParameter* mimeType = nullptr;
  if (FOutputParams.size() == 1 && result.IsObject()) {
    const TRttiParameter* only = FOutputParams.begin()->second;
    if (only->Flags.Contains(pfOut) && SameText(only->Name, "mimeType")) mimeType = only;
  }
  if (mimeType) return WriteMimeTypeResult(result, FArgs[FOutputParams.begin()->first].AsString());

  const std::string requested = LowerCase(FResultMimeType);
  TQzSerializeFormat format = sfUnknown;
  if (requested.empty() || requested == "*/*" || requested.find("html") != requested.npos) {
    format = sfJSON;
  } else if (requested.find("xml") != requested.npos || requested.find("soap") != requested.npos) {
    format = sfXML;
  } else if (requested.find("json") != requested.npos || requested.find("javascript") != requested.npos) {
    format = sfJSON;
  }
  if (format == sfJSON) FResultMimeType = "application/json; charset=utf-8";
  if (format == sfXML) FResultMimeType = "application/xml; charset=utf-8";

  // Only XML needs them, and the server's namespace is read through its description.
  const std::string declarations =
      format != sfXML ? std::string()
                      : Format(R"( xmlns="%s" xmlns:xsd="%s" xmlns:xsi="%s")", QzStrToXML(GetTargetNameSpace()),
                               XMLNamespace::Schema, XMLNamespace::SchemaInstance);
  std::string out;
  if (FOutputParams.empty()) {
    if (format == sfXML) {
      out.append("<").append(name).append(declarations).append(">");
      detail::WriteResultValue(out, result, format, false);
      out.append("</").append(name).append(">");
    } else {
      detail::WriteResultValue(out, result, format, true);
      if (format == sfJSON && out.empty()) out = "{}";
    }
  } else if (format == sfJSON) {
    const auto member = [&](std::string_view memberName, const TValueRef& value) {
      out.append(out.size() > 1 ? ",\"" : "\"").append(QzCharCase(memberName, ccFirstLower)).append("\":");
      const size_t before = out.size();
      detail::WriteResultValue(out, value, format, true);
      if (out.size() == before) out += "null";  // So that the text stays JSON.
    };
    out = "{";
    if (!result.IsEmpty()) member(name + "Result", result);
    for (const auto& [index, parameter] : FOutputParams) member(parameter->Name, FArgs[index]);
    out += "}";
  } else if (format == sfXML) {
    out.append("<").append(name).append(">");
    if (!result.IsEmpty()) {
      out.append("<").append(name).append("Result").append(declarations).append(">");
      detail::WriteResultValue(out, result, format, false);
      out.append("</").append(name).append("Result>");
    }
    for (const auto& [index, parameter] : FOutputParams) {
      out.append("<").append(parameter->Name).append(">");
      detail::WriteResultValue(out, FArgs[index], format, false);
      out.append("</").append(parameter->Name).append(">");
    }
    out.append("</").append(name).append(">");
  } else {
    detail::WriteResultValue(out, result, format, true);
    for (const auto& [index, parameter] : FOutputParams) detail::WriteResultValue(out, FArgs[index], format, true);
  }
  FResultStream = std::make_unique<TQzStringStream>(ByteString(std::move(out)), cpUTF8);
  FResultStream->SetPosition(0);
}

void TQzJSONInvoker::WriteMimeTypeResult(TValue& result, std::string contentType) {
  const size_t slash = contentType.find('/');
  std::string_view subtype = slash == contentType.npos ? "" : std::string_view(contentType).substr(slash + 1);
  subtype = Trim(subtype.substr(0, subtype.find(';')));
  TQzSerializeFormat format = sfUnknown;
  if (SameText(subtype, QzDataSerializationFormatType[0])) format = sfJSON;
  if (SameText(subtype, QzDataSerializationFormatType[1])) format = sfXML;
  const std::string requested = std::exchange(FResultMimeType, std::move(contentType));
  TObject* object = result.AsObject();
  if (result.Kind() == tkInterface && object && !StandsBehindIQzObject(*object)) {
    throw Exception("A MimeType argument has been specified, but no compatible resulttype was found!");
  }
  if (!object) return;

  if (auto* stream = dynamic_cast<TStream*>(object)) {
    std::unique_ptr<TStream> content;
    if (std::unique_ptr<TObject> owned = ExtractResultObject(result)) {
      content.reset(static_cast<TStream*>(owned.release()));
    } else {
      // Not the invoker's to give away, so the caller gets a copy.
      content = std::make_unique<TQzMemoryStream>();
      stream->SetPosition(0);
      content->CopyFrom(*stream);
    }
    content->SetPosition(0);
    if (content->GetSize() > 0 && requested == "text/plain" && FResultMimeType != "text/plain") {
      auto encoded = std::make_unique<TQzMemoryStream>();
      TQzNetEncoding::Base64Ex().Encode(*content, *encoded);
      encoded->SetPosition(0);
      content = std::move(encoded);
      // The text is no longer of the method's type.
      FResultMimeType = "text/plain";
    }
    FResultStream = std::move(content);
    return;
  }
  if (!QzFindSerializerClass(format, object->ClassInfo()) && !QzFindSerializerClass(format, nullptr)) {
    throw Exception(
        "A MimeType argument has been specified, an instance is returned, but no compatible resulttype was found!");
  }
  FResultStream = std::make_unique<TQzMemoryStream>();
  QzSerialize(format, TQzBoundValue(object), *FResultStream);
  FResultStream->SetPosition(0);
}

}  // namespace qz

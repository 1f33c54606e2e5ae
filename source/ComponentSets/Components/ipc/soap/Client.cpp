/*
 * Builds SOAP envelopes, posts them over HTTP and turns each answer into a response object or an
 * exception. The client holds the service location, namespaces and encoding. A request writes the
 * namespaces and encoding into its own DOM document when it is made, so InitSOAPEnv has to come
 * before CreateRequest; the service location is read only when Post runs. Between the two, the
 * caller fills in arguments and header blocks, which are plain changes to that document. Lifetimes
 * are tracked through component notifications: the client forgets an HTTP client that is
 * destroyed, and a request forgets a destroyed client, after which Post raises.
 */
#include "ipc/soap/Client.h"

#include "Platform/rtl/Guid.h"
#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Text.h"
#include "common/uQzEncodings.h"
#include "network/uQzHTTPBase.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

// In bytes, and exclusive: an answer of 255 bytes is quoted in the error message, one of 256 is
// not.
constexpr size_t QuotedAnswerLimit = 256;

// The value of a declaration without the quotes around it, if it has them.
std::string_view Unquoted(std::string_view value) {
  // The size test matters for a lone quote, whose front and back are the same character. A value
  // with two different quotes at its ends is returned unchanged.
  const bool quoted =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  return quoted ? value.substr(1, value.size() - 2) : value;
}

// GUIDToString puts braces around the text; the first and last characters are cut off to remove
// them.
std::string BareGUID() {
  const std::string text = GUIDToString(CreateGUID());
  return text.substr(1, text.size() - 2);
}

// The 16 bytes of a GUID in the order they are kept in memory.
Bytes GUIDBytes(const TGUID& guid) {
  Bytes bytes;
  // Lowest byte first: a D1 of 0x01020304 gives 04 03 02 01. With two bytes each from D2 and D3
  // and the eight of D4, that makes 16.
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(guid.D1 >> shift));
  for (const uint16_t part : {guid.D2, guid.D3}) {
    bytes.push_back(static_cast<uint8_t>(part));
    bytes.push_back(static_cast<uint8_t>(part >> 8));
  }
  bytes.insert(bytes.end(), guid.D4.begin(), guid.D4.end());
  return bytes;
}

// An empty prefix must not leave a leading colon: "soap" and "Body" give "soap:Body", while "" and
// "Body" give "Body".
std::string QualifiedWith(std::string_view prefix, std::string_view localName) {
  return prefix.empty() ? std::string(localName) : Format("%s:%s", prefix, localName);
}

// The fault's parts, looked up below it by local names in any case.
EQzSOAPServerException FaultOf(TQzDOMElement& fault) {
  const auto find = [&](std::string_view path) {
    return fault.SelectSingleElement(path, {soCaseInsensitive, soLocalName});
  };
  // The first path that finds an element wins, even when its text is empty; the fallback is used
  // only when none of them matches.
  const auto textOf = [&](std::initializer_list<std::string_view> paths, std::string fallback) {
    for (const std::string_view path : paths) {
      if (const TQzDOMElement* element = find(path)) return element->GetAsString();
    }
    return fallback;
  };
  std::string detailText;
  if (TQzDOMElement* detail = find("detail")) {
    TQzDOMNode* only = nullptr;
    int count = 0;
    for (TQzDOMNode* child : detail->EachChild()) {
      // Attributes are not counted, so a detail element that has some can still pass as holding a
      // single CDATA section.
      if (child->GetNodeType() != ntAttribute) ++count, only = child;
    }
    if (count == 1 && only->GetNodeType() == ntCDATA) {
      detailText = only->GetNodeValue();
    } else {
      detailText = detail->GetAsString();
      // A detail made only of markup, such as empty elements, has no text of its own. Its XML is
      // kept instead, so that the information reaches the caller.
      if (detailText.empty()) detailText = detail->GetXML();
    }
  }
  return EQzSOAPServerException(
      textOf({"faultCode", "detail/faultdetails/errorcode"}, "Server"),
      textOf({"faultstring", "detail/faultdetails/message", "//message"}, fault.GetInnerXML()),
      textOf({"faultActor"}, ""), std::move(detailText));
}

}  // namespace

// Tells a request that its client is gone.
class TQzSOAPClientRequest::TNotify : public TComponent {
 public:
  // A request is a DOM document and no component, so it needs this helper to receive free
  // notifications. The request owns the helper, which keeps the reference valid.
  explicit TNotify(TQzSOAPClientRequest& request) : FRequest(request) {}

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FRequest.FSOAPClient) FRequest.FSOAPClient = nullptr;
  }

 private:
  TQzSOAPClientRequest& FRequest;
};

// The client.

TQzSOAPClient::~TQzSOAPClient() {
  // The owned HTTP client goes with the other owned components; a borrowed one must not call back.
  if (FHTTPClient && FHTTPClient->GetOwner() != this) FHTTPClient->RemoveFreeNotification(this);
}

void TQzSOAPClient::InitSOAPEnv(std::string_view serviceLocation, std::string_view soapAlias,
                                std::initializer_list<std::string_view> namespaces, TQzSOAPEncodingVersion encoding) {
  if (soapAlias.empty()) {
    throw Exception(
        "The SOAP Namespace alias must contain a valid alias!\r\nThe SOAP Namespace may not be the default namespace.");
  }
  FServiceLocation = serviceLocation;
  FNamespaces.Clear();
  // Each item is written like an XML attribute. In xmlns:m="urn:x" the rest is :m="urn:x" with the
  // equals sign at 2, which gives the prefix m and the value urn:x. In xmlns="urn:x" the sign is
  // at 0 and the prefix is empty. An item like xmlnsm="urn:x" raises, since no colon follows
  // "xmlns".
  for (const std::string_view item : namespaces) {
    if (!item.starts_with("xmlns")) throw Exception("An item in the namespace array must start with \"xmlns\"!");
    const std::string_view rest = item.substr(5);
    const size_t equals = rest.find('=');
    if (equals == rest.npos || (equals > 0 && rest.front() != ':')) {
      throw Exception(Format("\"%s\" is not a valid namespace definition!", item));
    }
    const std::string_view prefix = equals == 0 ? "" : rest.substr(1, equals - 1);
    const std::string_view value = Unquoted(rest.substr(equals + 1));
    // The alias takes effect only through an item that declares it; without one, the earlier alias
    // and namespace stay. That item is kept out of FNamespaces because the envelope element
    // declares it by itself.
    if (prefix == soapAlias) {
      FSOAPAlias = prefix;
      FSOAPNamespace = value;
    } else {
      FNamespaces.Add(Format("%s=%s", prefix, value));
    }
  }
  FSOAPEncoding = encoding;
}

Ref<IQzSOAPRequest> TQzSOAPClient::CreateRequest(std::string_view qualifiedRequestName,
                                                 std::string_view qualifiedResponseName) {
  return MakeRef<TQzSOAPClientRequest>(this, qualifiedRequestName, qualifiedResponseName);
}

// The type is checked before anything is released, so a refused component leaves the current one
// in place. Setting null drops the current client, and the next call that needs one makes it anew.
void TQzSOAPClient::SetHTTPClient(TComponent* value) {
  if (value && !dynamic_cast<IQzHTTPClient*>(value)) {
    throw Exception("The Provided HTTP Client must implement the IQzHTTPClient interface!");
  }
  if (value == FHTTPClient) return;
  if (FHTTPClient) {
    if (FHTTPClient->GetOwner() == this) {
      delete FHTTPClient;
    } else {
      FHTTPClient->RemoveFreeNotification(this);
    }
  }
  FHTTPClient = value;
  // A component that this client owns reports its removal to its owner anyway; only a borrowed one
  // has to be asked for it.
  if (value && value->GetOwner() != this) value->FreeNotification(this);
}

IQzHTTPClient* TQzSOAPClient::GetHTTPClientIntf() {
  if (GetComponentState().Contains(csDesigning)) return nullptr;
  if (!FHTTPClient) {
    // FNTService is read only here, so changing it later has no effect while an HTTP client
    // exists.
    TQzHTTPClientBase* client = FNTService ? static_cast<TQzHTTPClientBase*>(new TQzWinHTTPClient(this))
                                           : static_cast<TQzHTTPClientBase*>(new TQzWinINetClient(this));
    client->SetHTTPVersion(HTTP1_1);  // The answer's status text matters.
    FHTTPClient = client;
  }
  return dynamic_cast<IQzHTTPClient*>(FHTTPClient);
}

IQzHTTPClient& TQzSOAPClient::HTTP() const {
  // The const getters come through here too, and the first of them may have to make the HTTP
  // client, hence the cast.
  IQzHTTPClient* client = const_cast<TQzSOAPClient*>(this)->GetHTTPClientIntf();
  if (!client) throw EInvalidOperation("A SOAP client in a designer has no HTTP client!");
  return *client;
}

TQzHTTPAuthentication TQzSOAPClient::GetAuthentication() const { return HTTP().GetAuthentication(); }
void TQzSOAPClient::SetAuthentication(TQzHTTPAuthentication value) { HTTP().SetAuthentication(value); }
TQzHTTPCredentials& TQzSOAPClient::GetCredentials() { return HTTP().GetCredentials(); }
TQzHTTPCredentials& TQzSOAPClient::GetProxyCredentials() { return HTTP().GetProxyCredentials(); }
TQzHTTPRequestHeaders& TQzSOAPClient::GetRequestHeaders() { return HTTP().GetRequestHeaders(); }
TQzHTTPSecurityFlags TQzSOAPClient::GetSecurityFlags() const { return HTTP().GetSecurityFlags(); }
void TQzSOAPClient::SetSecurityFlags(TQzHTTPSecurityFlags value) { HTTP().SetSecurityFlags(value); }

Ref<IQzHTTPRequest> TQzSOAPClient::PrepareRequest(TQzHTTPMethod method, std::string_view url, TStream* body,
                                                  std::string_view contentType) {
  return HTTP().PrepareRequest(method, url, body, contentType);
}

uintptr_t TQzSOAPClient::GetErrorDlgParent() const {
  const auto* client = dynamic_cast<const TQzWinINetClient*>(&HTTP());
  return client ? client->GetErrorDlgParent() : 0;
}

void TQzSOAPClient::SetErrorDlgParent(uintptr_t value) {
  if (auto* client = dynamic_cast<TQzWinINetClient*>(&HTTP())) client->SetErrorDlgParent(value);
}

void TQzSOAPClient::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Covers owned and borrowed HTTP clients alike. Without it the pointer would dangle, and
  // GetHTTPClientIntf would not make a new one.
  if (operation == opRemove && component == FHTTPClient) FHTTPClient = nullptr;
}

// The request.

TQzSOAPClientRequest::TQzSOAPClientRequest(TQzSOAPClient* client, std::string_view qualifiedRequestName,
                                           std::string_view qualifiedResponseName)
    : FNotifyCmp(std::make_unique<TNotify>(*this)), FSOAPClient(client) {
  SetProcessingInstruction("xml", "version=\"1.0\" encoding=\"utf-8\"");
  // From here on the destruction of the client resets FSOAPClient through TNotify, so a request
  // may outlive its client.
  if (client) client->FreeNotification(FNotifyCmp.get());
  // Without a given name, "m:Add" expects "m:AddResponse". Post hands this name to the response to
  // look for.
  FResponseElmName =
      qualifiedResponseName.empty() ? Format("%sResponse", qualifiedRequestName) : std::string(qualifiedResponseName);

  const std::string alias = client ? client->FSOAPAlias : "soap";
  // The SOAP 1.1 envelope namespace stands in when InitSOAPEnv has set none.
  const std::string_view soapNamespace =
      client && !client->FSOAPNamespace.empty() ? std::string_view(client->FSOAPNamespace) : SOAPEnvelopeArr[soap11];
  TQzDOMElement* const envelope = CreateRootNode(soapNamespace, QualifiedWith(alias, "Envelope"));
  if (client) {
    // Declared on the envelope, these prefixes are in scope for the whole document, so the method
    // name and the arguments can use them.
    for (int i = 0; i < client->FNamespaces.GetCount(); ++i) {
      const std::string prefix = client->FNamespaces.GetName(i);
      envelope->SetAttribute(prefix.empty() ? "xmlns" : "xmlns:" + prefix, client->FNamespaces.GetValueFromIndex(i));
    }
  }
  TQzDOMElement* const body = envelope->AddElement(QualifiedWith(alias, "Body"));
  if (client && client->FSOAPEncoding != encNone) {
    body->SetAttribute(QualifiedWith(alias, "encodingStyle"), SOAPEncodingArr[client->FSOAPEncoding]);
  }
  body->AddElement(qualifiedRequestName);
}

// Defined here and not in the header, because unique_ptr needs the complete TNotify type to delete
// it.
TQzSOAPClientRequest::~TQzSOAPClientRequest() = default;

TQzDOMElement* TQzSOAPClientRequest::GetBody() const {
  TQzDOMElement* const envelope = GetRootNode();
  return envelope ? envelope->FindElement("Body", {soCaseInsensitive, soLocalName}) : nullptr;
}

TQzDOMElement* TQzSOAPClientRequest::GetRequest() const {
  TQzDOMElement* const body = GetBody();
  return body && body->HasChildElements() ? body->FirstElement() : nullptr;
}

TQzDOMElement* TQzSOAPClientRequest::GetHeader() {
  TQzDOMElement* const envelope = GetRootNode();
  if (!envelope) throw EQzDomNotFound("The SOAP request has no envelope!");
  if (TQzDOMElement* header = envelope->FindElement("Header", {soCaseInsensitive, soLocalName})) return header;
  // SOAP wants the header ahead of the body, so it goes in first. The prefix comes from the
  // envelope and not from the client, which also suits a document that was loaded with another
  // alias.
  return envelope->InsertElement(QualifiedWith(envelope->GetPrefix(), "Header"), rdpFirst);
}

TQzDOMElement* TQzSOAPClientRequest::GetArgument(std::string_view name) {
  TQzDOMElement* const request = GetRequest();
  if (!request) throw EQzDomNotFound("The SOAP request has no method element!");
  // With soCreate a missing argument is added under the method element, and asking again for the
  // same name reaches the same element.
  return request->SelectSingleElement(name, {soCreate, soCaseInsensitive, soQualifiedName});
}

void TQzSOAPClientRequest::AddHttpHeader(std::string_view name, std::string_view value) {
  FRequestHTTPHeaders.push_back({std::string(name), std::string(value)});
}

TQzDOMElement* TQzSOAPClientRequest::AddHeader(std::string_view qualifiedName, std::string_view namespaceURI) {
  return GetHeader()->AddElement(namespaceURI, qualifiedName);
}

std::string TQzSOAPClientRequest::AddAddressing(TQzSOAPWSAVersion version, std::string_view action, std::string_view to,
                                                std::string_view replyTo) {
  // The caller gets the bare GUID back, while the message carries it with "urn:uuid:" in front.
  // Compare with that in mind when matching an answer to its request.
  const std::string messageId = BareGUID();
  GetEnvelope()->SetAttribute("xmlns:wsa", SOAPWSAArr[version]);
  TQzDOMElement* const header = GetHeader();
  header->AddElement("wsa:Action")->SetNodeValue(action);
  header->AddElement("wsa:MessageID")->SetNodeValue("urn:uuid:" + messageId);
  // An empty replyTo becomes the anonymous role, which in WS-Addressing means that the answer
  // comes back over the same connection.
  header->AddElement("wsa:ReplyTo")
      ->AddElement("wsa:Address")
      ->SetNodeValue(replyTo.empty() ? SOAPWSAAnonymousRole : replyTo);
  header->AddElement("wsa:To")->SetNodeValue(to);
  return messageId;
}

void TQzSOAPClientRequest::AddUsernameToken(TQzSOAPWSSeVersion version, std::string_view userName,
                                            std::string_view password, bool addTimeStamp,
                                            TQzSOAPWSSePasswordType passwordType, TQzTimeZoneFormat format) {
  const TDateTime now = Now();
  // One text serves the timestamp, the digest and the token's Created element. The server
  // recomputes the digest from the Created text it receives, so the two must match to the
  // character.
  const std::string created = QzDateTimeToXML(now, format);
  TQzDOMElement* const envelope = GetEnvelope();
  TQzDOMElement* const security = GetHeader()->AddElement(SOAPWSSeArr[version], "wsse:Security");
  security->SetAttribute("xmlns:wsu", SOAPWsuArr[version]);
  // The attribute belongs to the SOAP namespace and so takes the envelope's prefix. It obliges a
  // receiver that does not handle the security header to answer with a fault.
  security->SetAttribute(QualifiedWith(envelope->GetPrefix(), "mustUnderstand"), "1");
  if (addTimeStamp) {
    TQzDOMElement* const timestamp = security->AddElement("wsu:Timestamp");
    // An xsd:ID is a name, which braces are not part of.
    timestamp->SetAttribute("wsu:Id", "Timestamp-" + BareGUID());
    timestamp->AddElement("wsu:Created")->SetNodeValue(created);
    // Taken from the same instant as Created, so the message is valid for exactly five minutes:
    // created at 10:00:00, it expires at 10:05:00.
    timestamp->AddElement("wsu:Expires")->SetNodeValue(QzDateTimeToXML(IncMinute(now, 5), format));
  }
  TQzDOMElement* const token = security->AddElement("wsse:UsernameToken");
  // The word in front is needed as well: a GUID can begin with a digit, which an XML name cannot.
  token->SetAttribute("wsu:Id", "SecurityToken-" + BareGUID());
  token->AddElement("wsse:Username")->SetNodeValue(userName);
  TQzDOMElement* const passwordElement = token->AddElement("wsse:Password");
  if (passwordType == wssePasswordDigest) {
    Bytes digested = GUIDBytes(CreateGUID());
    // The nonce is encoded before the loop appends to the same buffer, so what is sent holds the
    // 16 GUID bytes alone. The digest then covers those raw bytes, not their Base64 text, followed
    // by the creation time and the password, in that order.
    const std::string nonce = TQzNetEncoding::Base64Ex().EncodeBytesToString(digested);
    for (const std::string_view part : {std::string_view(created), password}) {
      const ByteSpan bytes = AsBytes(part);
      digested.insert(digested.end(), bytes.begin(), bytes.end());
    }
    passwordElement->SetAttribute("Type", Format("%sPasswordDigest", SOAPWSSeUTPArr[version]));
    passwordElement->SetNodeValue(QzHashBuffer(digested, beBase64));
    token->AddElement("wsse:Nonce")->SetNodeValue(nonce);
  } else {
    passwordElement->SetAttribute("Type", Format("%sPasswordText", SOAPWSSeUTPArr[version]));
    passwordElement->SetNodeValue(password);
  }
  token->AddElement("wsu:Created")->SetNodeValue(created);
}

// The call type is not used: each call blocks until the answer is there. Failures arrive as
// exceptions, and a returned response is one without a fault and with a status below 400.
Ref<IQzSOAPResponse> TQzSOAPClientRequest::Post(std::string_view soapAction, TQzSOAPCallType,
                                                TQzSOAPResponseClass responseClass) {
  TQzSOAPClient* const client = FSOAPClient;
  if (!client) throw Exception("The SOAPClient already has been destroyed!");
  // Before anything is sent: what the answer holds must not hide a wrong class.
  if (responseClass && !responseClass->InheritsFrom(TypeOf<TQzSOAPResponse>())) {
    throw EInvalidCast(Format("%s is no SOAP response class!", responseClass->QualifiedName));
  }
  // Runs before the document is serialised, so a handler can still change the envelope or add HTTP
  // headers.
  client->OnRequest(client, this);

  // The body goes out without an XML declaration. It is removed from the document itself, so a
  // second Post finds none, hence the test.
  if (TQzDOMNode* declaration = FindProcessingInstruction("xml")) RemoveChild(declaration);
  TMemoryStream body;
  SaveToStream(body, cpUTF8, false, false);

  IQzHTTPClient& http = client->HTTP();
  // These two are set on the HTTP client's shared headers and stay there after the call, unlike
  // the headers added to the request below.
  http.GetRequestHeaders().SetAccept(FContentType);
  http.GetRequestHeaders().SetAcceptEncoding("identity, deflate");
  const Ref<IQzHTTPRequest> request = http.PrepareRequest(httpPOST, client->FServiceLocation, &body, FContentType);
  for (const auto& [name, value] : FRequestHTTPHeaders) request->AddHeader(name, value);
  // On the request, not the shared client, so that it does not stick to the calls that follow.
  if (!soapAction.empty()) request->AddHeader("SOAPAction", Format("\"%s\"", soapAction));
  const Ref<IQzHTTPResponse> answer = request->Send();
  if (FOnHTTPResponseProc) FOnHTTPResponseProc(*answer);
  TMemoryStream content;
  answer->SaveToStream(content);
  // Saving leaves the position at the end; the parser has to start at the beginning.
  content.SetPosition(0);

  const TQzHTTPStatus& status = answer->GetStatus();
  // An empty answer is an error whatever its status, even 200, because there is no envelope to
  // read a result from.
  if (content.GetSize() == 0) {
    if (status.Text.empty()) throw Exception("The SOAP Server did not return any data!");
    throw EQzHTTPException(Format("The SOAP Server returned error %d (%s)!", status.Code, status.Text), status.Code);
  }
  // Checked before parsing, since such an answer often carries an HTML page, and a parse error
  // would hide that the logon failed.
  if (status.Code == 401 || status.Code == 403) throw EQzHTTPException(status.Text, status.Code);

  Ref<TQzSOAPResponse> response;
  try {
    // EQzDomNotFound must be caught ahead of the general Exception, or its own message would never
    // be used. For other failures a status other than 200 explains more than the content does;
    // with 200 the content itself becomes the message.
    response = TQzSOAPResponse::Create(content, FResponseElmName, responseClass);
  } catch (const EQzDomNotFound&) {
    std::string message = "The server did not return a valid SOAP response!";
    if (content.GetSize() < static_cast<int64_t>(QuotedAnswerLimit)) {
      message += "\r\nThe actual data returned was: \r\n";
      message += content.View();
    }
    throw Exception(message);
  } catch (const Exception&) {
    if (status.Code != 200) throw EQzHTTPException(status.Text, status.Code);
    throw Exception(std::string(content.View()));
  }
  // The fault comes before the status test because SOAP 1.1 servers send faults with status 500.
  // Tested the other way round, the caller would see only the HTTP error and lose the fault's code
  // and detail.
  if (response->GetIsFault()) throw FaultOf(*response->GetResponse());
  if (status.Code >= 400) {
    throw EQzHTTPException(Format("The SOAP Server returned error %d (%s)!", status.Code, status.Text), status.Code);
  }
  client->OnResponse(client, response.get());
  return response;
}

void TQzSOAPClientRequest::DoXMLLoaded() {
  TQzDOMDocument::DoXMLLoaded();
  TQzDOMElement* const envelope = GetRootNode();
  if (!envelope) throw EQzDomNotFound("The SOAP request has no envelope!");
  TQzDOMElement* const body = envelope->SelectSingleElement("body", {soRaise, soCaseInsensitive, soLocalName});
  // A name given to CreateRequest does not survive loading: it is derived again from the loaded
  // method element, so "m:Add" gives "m:AddResponse". An empty body leaves the name empty.
  FResponseElmName = body->HasChildElements() ? body->FirstElement()->GetQualifiedName() + "Response" : "";
}

}  // namespace qz

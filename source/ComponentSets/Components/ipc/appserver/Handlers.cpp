// The protocol handlers of TQzAppServer: SOAP, JSON and JSONP with events, and REST.

#include "ipc/appserver/Handlers.h"

#include <algorithm>
#include <climits>

#include "Platform/rtl/Format.h"
#include "common/uQzDataFormats.h"
#include "ipc/appserver/Road.h"
#include "ipc/server/Registry.h"
#include "ipc/server/SessionManager.h"
#include "ipc/soap/Envelope.h"
#include "ipc/uQzWSDLGenerator.h"
#include "xml/uQzJSON.h"
#include "xml/uQzXMLDOM.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

constexpr std::string_view ModuleNotFound = "The requested module \"%s\" does not exist or is not loaded!";

std::string Words(bool value) { return value ? "true" : "false"; }

std::string XMLEscapeAttribute(std::string_view text) { return QzStrToXML(text, true, true); }

// String streams hand over their data as it is. Any other stream is rewound first, since a module
// may leave it at its end after writing.
std::string ReadAll(TStream& stream) {
  if (auto* text = dynamic_cast<TQzStringStream*>(&stream)) return text->StringData();
  stream.SetPosition(0);
  return stream.ReadToEnd();
}

}  // namespace

// The library's own exceptions report their ClassName. Others are named from their dynamic type,
// because typeid on a reference to a polymorphic class looks at the object and not at the declared
// type.
std::string QzExceptionClassName(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->ClassName();
  return ShortTypeName(typeid(error));
}

// Cuts a call into at most three parts. "Shop/Buy/7/x" gives Module "Shop", Method "Buy" and a
// PathBody of "7/x". "Ping" has no slash, so Module stays empty and Method is "Ping".
auto TQzAppServerHandlers::SplitCall(const std::string& text) -> TCall {
  TCall call;
  const size_t slash = text.find('/');
  if (slash == text.npos) {
    call.Method = text;
  } else {
    call.Module = text.substr(0, slash);
    call.Method = text.substr(slash + 1);
  }
  std::string body;
  if (const size_t more = call.Method.find('/'); more != std::string::npos) {
    body = call.Method.substr(more + 1);
    call.Method.resize(more);
  }
  // The stream is made even for an empty body, so JSON() and REST() can pass its pointer on
  // without a null check. TCall owns it and must outlive the module's call.
  call.PathBody = std::make_unique<TQzStringStream>(body);
  call.PathBody->SetPosition(0);
  return call;
}

// An empty name or "*" stands for the server's own module, and any other name is looked up in the
// registry. The result is a reference because a miss raises a 404 here, so callers need no check
// of their own.
TQzAppServerCustomModule& TQzAppServerHandlers::FindModule(const std::string& name) const {
  if (name.empty() || name == "*") {
    if (!FServer.FAppServerModule) throw EQzHTTPNotFound(Format(ModuleNotFound, name), 404);
    return *FServer.FAppServerModule;
  }
  TQzAppServerCustomModule* module = RegisteredModules().FindModule(name);
  if (!module) throw EQzHTTPNotFound(Format(ModuleNotFound, name), 404);
  return *module;
}

void TQzAppServerHandlers::SOAP() {
  const std::string& rest = appserver::Remainder();
  // The name ends at the first "." if there is one anywhere, else at the first "/" or "?".
  // "Shop.xsd" and "Shop/x" both give "Shop", and a name with none of these is taken whole.
  std::string moduleName = rest.substr(0, rest.find_first_of(rest.find('.') != rest.npos ? "." : "/?"));
  FResponse.SetStatusCode(200);
  // A call is answered in the version it speaks.
  const TQzSOAPVersion version = QzSOAPVersionOf(FRequest.GetKnownHeaderValue(HttpHeaderContentType));
  FResponse.SetContentType(QzSOAPContentType(version));

  const std::string& query = FRequest.UrlData.QueryString;
  // Only the start of the query is compared here. WSDL() then wants the exact word, so a query
  // such as "WSDL2" is answered there with a 404 and is not treated as a call.
  if (StartsText(query, "WSDL")) return WSDL(moduleName);

  if (EndsText(FRequest.UrlData.Document, ".xsd")) {
    // Called only for its exception: an unknown module ends in a 404 before its resource is looked
    // for.
    FindModule(moduleName);
    FResponse.SetStatusDescription("OK");
    FResponse.SetResponseType(rtText);
    FResponse.SetResponseText(appserver::StringResource(moduleName, moduleName + "WSDL"));
    return;
  }

  // The envelope is made before the try block, so that the last catch below can put a fault into
  // the same document that would have carried the result.
  const Ref<TQzDOMDocument> document = QzCreateSOAPEnvelope(version);
  TQzDOMElement* body = document->GetRootNode()->FindElement("soap:Body", {soQualifiedName});
  try {
    // A pointer and not a reference, because the action may name another module further down.
    TQzAppServerCustomModule* module = &FindModule(moduleName);
    // This and the other EQzHTTPException cases leave through the first catch below and reach the
    // client with their own HTTP status, not as a SOAP fault.
    if (FRequest.HttpVerb != HttpVerbPOST) {
      throw EQzHTTPException("SOAP Calls must be executed via a HTTP POST command!!", 405);
    }
    const std::string contentType(FRequest.GetKnownHeaderValue(HttpHeaderContentType));
    if (!ContainsText(contentType, "text/xml") && !ContainsText(contentType, "soap+xml")) {
      throw EQzHTTPException("The contenttype of a SOAP call must either be \"text/xml\" or contain \"soap+xml\"!",
                             400);
    }
    std::string action;
    // SOAP 1.2 carries the action as a parameter of the content type, SOAP 1.1 in a header of its
    // own. The 8 is the length of the searched text, so action="Shop/Buy" yields Shop/Buy. If the
    // closing quote is missing, the rest of the header is taken.
    if (const size_t at = contentType.find("action=\""); at != contentType.npos) {
      const size_t start = at + 8;
      action = contentType.substr(start, contentType.find('"', start) - start);
    } else {
      action = FRequest.GetUnknownHeaderValue("SOAPAction");
      // The standard quotes the action.
      if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
        action = action.substr(1, action.size() - 2);
    }
    // "Shop/Buy" calls Buy on the registered module Shop, even when the URL named another one. The
    // part before the slash is dropped in either case; if no module has that name, the module of
    // the URL stays.
    if (const size_t slash = action.find('/'); slash != action.npos) {
      if (TQzAppServerCustomModule* named = RegisteredModules().FindModule(action.substr(0, slash))) {
        module = named;
        moduleName = named->GetModuleName();
      }
      action = action.substr(slash + 1);
    }
    if (action.empty()) throw EQzHTTPException("No SOAPAction provided", 400);

    // Module and action together name the element, as in "Shop_BuyResponse". It is created inside
    // the body and given to the module, which fills it in place.
    TQzDOMElement* result =
        body->ElementByName(module->GetModuleName() + "_" + action + "Response", {soCreate, soLocalName});
    result->SetAttribute("xmlns", FServer.GetTargetNameSpace());
    // Stands in for a request without a body, so the module gets a stream in either case. Both it
    // and the content reference must live until the call returns, because the stream below is only
    // a reference.
    TMemoryStream empty;
    const Ref<IQzBodyContent> content = FRequest.GetBody();
    TStream& stream = content ? content->AsStream(true) : static_cast<TStream&>(empty);
    module->ExecuteSOAPMethod(&FServer, &FRequest, action, stream, *result);
  } catch (const EQzHTTPException&) {
    // HTTP and connection errors are for HTTPServerResponse to sort out. These two handlers must
    // stand before the general one, which would otherwise turn them into faults.
    throw;
  } catch (const EQzHTTPConnection&) {
    throw;
  } catch (const std::exception& error) {
    // The module may have filled part of its response element before it failed. Clearing the body
    // leaves the fault as its only content, and the envelope then goes out by the same steps as a
    // result.
    body->Clear();
    QzAddSOAPFault(*body, version, QzExceptionClassName(error), error.what());
  }
  auto stream = std::make_unique<TMemoryStream>();
  document->SaveToStream(*stream);
  stream->SetPosition(0);
  FResponse.SetStatusCode(200);
  FResponse.SetStatusDescription("OK");
  FResponse.SetResponseType(rtText);
  FResponse.SetResponseStream(std::move(stream));
}

void TQzAppServerHandlers::WSDL(const std::string& moduleName) {
  const std::string& query = FRequest.UrlData.QueryString;
  // Fills in the response directly instead of raising, so that AnswerError adds no body of its
  // own.
  const auto answer404 = [&](const std::string& description) {
    FResponse.SetStatusCode(404);
    FResponse.SetStatusDescription(description);
    FResponse.SetResponseType(rtText);
    FResponse.SetResponseText("");
  };
  if (!SameText(query, "WSDL")) return answer404(Format("The requested file \"%s\" does not exist!", query));
  // Because the response is passed, the verdict comes from its status code and not from the permOK
  // given here. SOAP() has set 200, so a request without HTTP authentication starts out as
  // unauthorized.
  FServer.DoCheckPermission(reqWSDL, permOK, &FRequest, &FResponse);
  if (!RegisteredModules().FindModule(moduleName)) {
    FServer.FLogger->Warn("Module \"%s\" not found!", moduleName);
    return answer404(Format(ModuleNotFound, moduleName));
  }
  const std::string& target = FServer.GetTargetNameSpace();
  // The skeleton has only the root element; GenerateWSDL adds the rest. The namespace goes between
  // quotes in XML text and is therefore escaped as an attribute.
  const Ref<TQzDOMDocument> document = TQzDOMDocument::CreateFromXML(Format(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><wsdl:definitions "
      "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:tm=\"http://microsoft.com/wsdl/mime/textMatching/\" "
      "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
      "xmlns:mime=\"http://schemas.xmlsoap.org/wsdl/mime/\" "
      "xmlns:tns=\"%s\" xmlns:s=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\" xmlns:http=\"http://schemas.xmlsoap.org/wsdl/http/\" "
      "targetNamespace=\"%s\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\"/>",
      XMLEscapeAttribute(target), XMLEscapeAttribute(target)));
  const std::string& url = FRequest.UrlData.URL;
  TQzAppServerCustomModule* module = RegisteredModules().FindModule(moduleName);
  // A module other than the server's own describes only itself, and its endpoint is the requested
  // URL without the query. If it has no instance, the bare skeleton is sent.
  if (module != FServer.FAppServerModule) {
    if (TComponent* instance = module->GetInstance()) {
      GenerateWSDL(*document, instance->ClassInfo(), module->GetModuleName(), url.substr(0, url.find('?')), target);
    }
  } else {
    // One description of every module, each with its own endpoint.
    const std::string base = url.substr(0, url.find("/soap/")) + "/soap/";
    for (TQzAppServerCustomModule* each : RegisteredModules().GetModules()) {
      TComponent* instance = each->GetInstance();
      if (!instance) continue;
      const std::string& name = each->GetModuleName();
      GenerateWSDL(*document, instance->ClassInfo(), name, base + name + FServer.GetExtension(), target);
      // Modules with a schema among the resources get an import of "<name>.xsd". SOAP() answers
      // that request from the same resource, so both places must build the resource name alike.
      if (!appserver::HasResource(name, name + "WSDL")) continue;
      // Exactly one slash joins the two: "urn:x" and "urn:x/" both give "urn:x/Shop".
      const std::string space = target + (target.ends_with('/') ? "" : "/") + name;
      const TQzDOMSelectOptions options{soRaise, soCaseInsensitive, soLocalName};
      // The skeleton has no types element, so this search depends on GenerateWSDL having run for
      // the module first.
      TQzDOMElement* schema = document->SelectSingleElement("/definitions/types/schema", options);
      // XML Schema wants imports ahead of the declarations, hence the insertion as first child.
      TQzDOMElement* import = schema->InsertElement("s:import", rdpFirst);
      import->SetAttribute("namespace", space);
      import->SetAttribute("schemaLocation", name + ".xsd");
      document->SelectSingleElement("/definitions", options)->SetAttribute("xmlns:" + name, space);
    }
  }
  auto stream = std::make_unique<TMemoryStream>();
  document->SaveToStream(*stream);
  stream->SetPosition(0);
  FResponse.SetStatusCode(200);
  FResponse.SetStatusDescription("OK");
  FResponse.SetContentType("text/xml");
  FResponse.SetResponseType(rtText);
  FResponse.SetResponseStream(std::move(stream));
}

// Serves both JSON and JSONP, told apart by the content type that TRoad::Run has set. Event calls
// are answered from the session when there is a session manager; the rest goes to the module,
// whose result is sent as it is or wrapped in the callback.
void TQzAppServerHandlers::JSON() {
  FResponse.SetStatusCode(200);
  FResponse.SetStatusDescription("OK");
  FResponse.SetResponseType(rtText);
  QZ_ASSERT(!FResponse.GetContentType().empty(), "AResponse.ContentType must be set by caller");

  const bool jsonp = FResponse.GetContentType() == "application/javascript";
  std::string callback;
  if (jsonp) {
    // "success" wins when both parameters are given; "callback" is only the substitute.
    callback = FParams.ValueOfField("success");
    if (callback.empty()) callback = FParams.ValueOfField("callback");
    if (callback.empty()) {
      throw EQzHTTPInvalidArgument(
          "A \"success\" parameter with the name of the callback method is required for JSONP calls!");
    }
    // The name becomes script in the caller's page.
    if (!appserver::IsSafeCallback(callback)) throw EQzHTTPException("The name of the callback is not valid!", 400);
  }

  TCall call = SplitCall(appserver::Remainder());
  // Events belong to the session, so for GetEvent the module in the path is not looked up. For
  // other methods the lookup comes first, which means that Advise for an unknown module ends in a
  // 404.
  TQzAppServerCustomModule& module = FindModule(call.Method == "GetEvent" ? "*" : call.Module);
  const bool hasManager = FServer.FSessionManager != nullptr;
  // Method names are compared with their case, the module name without it. An Advise addressed to
  // the SessionManager itself goes on to ExecuteJSONMethod like any other call.
  if (call.Method == "Advise" && !SameText(call.Module, "SessionManager") && hasManager) {
    return Advise(call.Module, callback);
  }
  if (call.Method == "GetEvent" && hasManager) return Event(reqJSON, callback);

  // A copy that goes to the module with the call. Its value after the call becomes the content
  // type of a plain JSON response; JSONP keeps its own.
  std::string contentType = FResponse.GetContentType();
  std::unique_ptr<TStream> result =
      module.ExecuteJSONMethod(&FServer, &FRequest, call.Method, FParams, call.PathBody.get(), contentType);
  if (jsonp) {
    // With the callback "cb", a result of [1] is sent as cb({"success": true, "value": [1]}); an
    // empty result becomes {} because nothing after "value": would break the script.
    std::string value = result ? ReadAll(*result) : "";
    if (value.empty()) value = "{}";
    FResponse.SetResponseText(Format("%s({\"success\": true, \"value\": %s});", callback, value));
    return;
  }
  FResponse.SetContentType(contentType);
  // An empty text is not valid JSON, so no result or an empty JSON result is sent as {}. An empty
  // result of another content type goes out empty.
  if (!result || (result->GetSize() == 0 && ContainsText(contentType, "json"))) {
    FResponse.SetResponseText("{}");
    return;
  }
  result->SetPosition(0);
  FResponse.SetResponseStream(std::move(result));
}

// Registers the session for a module's events. No response goes to the permission check, so the
// verdict passed in, and not the status code, is its starting point.
void TQzAppServerHandlers::Advise(const std::string& moduleName, const std::string& callback) {
  TQzAppServerSession* session = Session();
  FServer.DoCheckPermission(reqJSON, session ? permOK : permUnauthorized, &FRequest, nullptr);
  // Read again because application handlers ran during the check. A granted permission is not
  // enough: the events are stored in the session, so without one the call ends in a 401.
  session = Session();
  if (!session) {
    throw EQzHTTPException(Format("The RegisterEvents requires a valid session (module %s)!!", moduleName), 401);
  }
  const std::string callbackUrl = FParams.ValueOfField("eventCallBack");
  const TQzJSONMember* events = FParams.FindMember("events");
  // An array adds one registration for each item. A missing "events" member or one of another type
  // clears the registrations, while an empty array changes nothing.
  if (const TQzJSONBase* list = events ? events->GetValueObj() : nullptr; list && list->GetJSONType() == jdtArray) {
    for (int i = 0; i < list->Count(); ++i) {
      // Each member may be left out: the event name is then empty, "all" is true and the format is
      // looked up from an empty text.
      const TQzJSONBase& item = *list->Item(i);
      const TQzJSONBase* all = item.FindMember("all");
      const TQzJSONBase* format = item.FindMember("format");
      const TQzJSONBase* event = item.FindMember("event");
      session->Advise(moduleName, event ? event->GetAsString() : "", all ? all->GetAsBoolean() : true,
                      GetDataSerializationFormat(format ? format->GetAsString() : ""), callbackUrl);
    }
  } else {
    session->ClearEvents();
  }
  FResponse.SetResponseText(callback.empty() ? std::string("{\"success\": true, \"timeOut\": false}")
                                             : Format("%s({\"success\": true, \"timeOut\": false});", callback));
}

// Holds the request until the session has an event or the time is up, then answers with the event.
// The entry has no name because JSON and REST callers get the same treatment.
void TQzAppServerHandlers::Event(TQzAppServerRequestEntry, const std::string& callback) {
  // In milliseconds. The query overrides this default and the body overrides the query:
  // timeOut=1000 in the query and {"timeOut": 5000} in the body wait up to 5000.
  int64_t timeOut = 30000;
  if (const std::string text = FParams.ValueOfField("timeOut"); !text.empty()) {
    timeOut = StrToIntDef(text, 30000);
  }
  if (const Ref<IQzBodyContent> content = FRequest.GetBody()) {
    const std::string text = content->AsString();
    // The first character alone tells JSON from form fields. An array is parsed too but can't
    // carry a timeOut.
    if (text.starts_with('[') || text.starts_with('{')) {
      const Ref<TQzJSONDocument> document = TQzJSONDocument::CreateFromJSON(text);
      if (const TQzJSONBase* root = document->GetRootValue(); root && root->GetJSONType() == jdtObject) {
        if (const TQzJSONBase* member = root->FindMember("timeOut")) timeOut = member->GetAsInteger();
      }
    } else {
      const TQzAppServerQueryParams fields(text);
      if (const std::string value = fields.ValueOfField("timeOut"); !value.empty()) {
        // A value that is no number keeps the time found so far, not the 30000.
        timeOut = StrToIntDef(value, static_cast<int>(timeOut));
      }
    }
  }

  std::string value, moduleName, eventName;
  bool timedOut = false;
  TQzSerializeFormat format = sfJSON;
  bool success = false;
  TQzAppServerSession* session = Session();
  // Temporary sessions, made for a single request with HTTP authentication, are treated like no
  // session.
  if (session && !session->GetTempSession()) {
    IQzLogger* logger = FServer.FSessionManager->GetEventLogger();
    logger->Enter("GetEvent");
    // The timer rests during the wait, so a long one does not count as idle time. The scope exit
    // starts it again even if the wait raises.
    session->StopSessionTimer();
    const ScopeExit restart = [&] {
      session->StartSessionTimer();
      logger->Leave("GetEvent");
    };
    const TQzAppServerModuleWaitForEvent waitFor = [this](int64_t milliseconds, auto events) {
      return FRequest.WaitForEvents(milliseconds, events);
    };
    // The clamp keeps the cast valid: -5 becomes 0, and values above INT32_MAX are cut to it.
    value = session->WaitForEvent(&FServer, static_cast<uint32_t>(std::clamp<int64_t>(timeOut, 0, INT32_MAX)), waitFor,
                                  moduleName, eventName, timedOut, format);
    success = !timedOut;
  } else {
    FServer.FLogger->Warn("A \"GetEvent\" was triggered, however there is no active session!");
  }

  const std::string names =
      Format("\"moduleName\": \"%s\", \"eventName\": \"%s\"", QzStrToJSON(moduleName), QzStrToJSON(eventName));
  std::string answer;
  // Without a session both flags are false, whereas an elapsed wait says "timeOut": true. A client
  // can tell the two apart by that.
  if (value.empty() || timedOut || !success) {
    answer = Format("{\"success\": %s, \"timeOut\": %s, %s}", Words(success), Words(timedOut), names);
  } else if (format == sfXML) {
    // XML is sent as an escaped JSON string. In the other branch the value is inserted as it is
    // and so has to be JSON already.
    answer = Format("{\"success\": true, \"timeOut\": %s, %s, \"value\": \"%s\"}", Words(timedOut), names,
                    QzStrToJSON(value));
  } else {
    answer = Format("{\"success\": true, \"timeOut\": %s, %s, \"value\": %s}", Words(timedOut), names, value);
  }
  if (!callback.empty()) {
    FResponse.SetContentType("application/javascript");
    answer = callback + "(" + answer + ");";
  }
  FResponse.SetResponseText(answer);
}

void TQzAppServerHandlers::REST() {
  QZ_ASSERT(!FResponse.GetContentType().empty(), "The contenttype of the response must be set by the caller!");
  HTTP_VERB verb = FRequest.HttpVerb;
  // Lets clients that can send only GET or POST name the verb they mean. The first header with a
  // value decides, and a value other than these three keeps the real verb.
  for (const std::string_view header : {"X-HTTP-Method", "X-HTTP-Method-Override", "X-METHOD-OVERRIDE"}) {
    const std::string_view value = FRequest.GetUnknownHeaderValue(header);
    if (value.empty()) continue;
    if (value == "PUT") verb = HttpVerbPUT;
    // HTTP_VERB has no member for PATCH, so PROPPATCH represents it from here on.
    if (value == "PATCH") verb = HttpVerbPROPPATCH;
    if (value == "DELETE") verb = HttpVerbDELETE;
    break;
  }
  FResponse.SetStatusCode(200);
  FResponse.SetStatusDescription("OK");
  FResponse.SetResponseType(rtText);

  const std::string& rest = appserver::Remainder();
  // SplitCall would turn an empty text into an empty module name, which FindModule takes for the
  // server's own module. Hence the check comes first.
  if (rest.empty()) throw EQzHTTPException("The module and/or methodname are missing!", 400);
  TCall call = SplitCall(rest);
  // Tested with the verb after any override, and before the module lookup.
  if (verb == HttpVerbGET && SameText(call.Module, "SessionManager") && call.Method == "Event") {
    return Event(reqREST, "");
  }
  TQzAppServerCustomModule& module = FindModule(call.Module);
  std::string contentType = FResponse.GetContentType();
  std::unique_ptr<TStream> result =
      module.ExecuteRESTMethod(&FServer, &FRequest, verb, call.Method, FParams, call.PathBody.get(), contentType);
  FResponse.SetContentType(contentType);
  if (result) {
    result->SetPosition(0);
    FResponse.SetResponseStream(std::move(result));
  } else {
    // No result means an empty response here, unlike JSON(), which sends {}.
    FResponse.SetResponseStream(nullptr);
  }
}

}  // namespace qz

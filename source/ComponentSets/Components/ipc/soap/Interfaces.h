#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/uQzDateUtils.h"
#include "ipc/soap/Types.h"
#include "network/uQzHTTPClientInterfaces.h"
#include "xml/uQzXMLDOM.h"

namespace qz {

class IQzSOAPClient;

/// A class that descends from TQzSOAPResponse and can be created, or null for TQzSOAPResponse itself.
using TQzSOAPResponseClass = TClass;
/// Sees the raw answer before the client reads it.
using TQzHTTPOnResponseProc = std::function<void(IQzHTTPResponse& response)>;

/// The parts of an envelope. Header is null when there is none.
class IQzSOAPEnvelope : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{4A1C2E9B-7D35-4F68-A0B2-6C9E13D57F80}";

  virtual TQzDOMElement* GetEnvelope() const = 0;
  virtual TQzDOMElement* GetHeader() = 0;
  virtual TQzDOMElement* GetBody() const = 0;
};

class IQzSOAPResponse : public virtual IQzSOAPEnvelope {
 public:
  static constexpr std::string_view IID = "{9E37B0D4-1A62-4C85-B3F9-2D7E4A06C1B5}";

  virtual bool GetIsFault() const = 0;
  /// The response element, or the Fault element.
  virtual TQzDOMElement* GetResponse() const = 0;
  /// The first element at that path below the response, by qualified names. Raises EQzDomNotFound.
  virtual TQzDOMElement* GetArgument(std::string_view qualifiedName) const = 0;
  virtual bool HasHeader() const = 0;
  virtual bool HasArgument(std::string_view qualifiedName) const = 0;
};

/// A call that is being prepared. It is a DOM document: anything may be added to it before Post.
class IQzSOAPRequest : public virtual IQzSOAPEnvelope {
 public:
  static constexpr std::string_view IID = "{C2F85A17-3E94-4B0D-8D61-F7A03B92E4C6}";

  /// The header is made on first use, as the envelope's first child.
  TQzDOMElement* GetHeader() override = 0;
  /// Null once the client has been destroyed.
  virtual IQzSOAPClient* GetClient() const = 0;
  /// The method element in the body.
  virtual TQzDOMElement* GetRequest() const = 0;
  /// The element at that path below the method element, made when missing; names ignore case. Fill it with the value.
  virtual TQzDOMElement* GetArgument(std::string_view name) = 0;
  virtual const std::string& GetResponseElmName() const = 0;
  /// "text/xml" unless set; also sent as Accept.
  virtual const std::string& GetContentType() const = 0;
  virtual void SetContentType(std::string_view value) = 0;
  /// An HTTP header for this request only, sent in the order added.
  virtual void AddHttpHeader(std::string_view name, std::string_view value) = 0;
  /// Appends an element to the SOAP header.
  virtual TQzDOMElement* AddHeader(std::string_view qualifiedName, std::string_view namespaceURI) = 0;
  /// Adds a WS-Security header with a UsernameToken. The digest is Base64(SHA-1(nonce, Created, password)), over the
  /// UTF-8 bytes of the two texts. Created is the local time, without a zone unless `format` asks for one; strict
  /// servers want tzfUTC.
  virtual void AddUsernameToken(TQzSOAPWSSeVersion version, std::string_view userName, std::string_view password,
                                bool addTimeStamp, TQzSOAPWSSePasswordType passwordType,
                                TQzTimeZoneFormat format = tzfNone) = 0;
  /// Adds the WS-Addressing headers and returns the message id. Without `replyTo` the reply goes to the caller.
  virtual std::string AddAddressing(TQzSOAPWSAVersion version, std::string_view action, std::string_view to,
                                    std::string_view replyTo = {}) = 0;
  /// Sends the request and waits for the answer. A fault raises EQzSOAPServerException, an HTTP error EQzHTTPException,
  /// an answer that is not SOAP EQzHTTPException or Exception; see docs/soap-client.md. Raises Exception once the
  /// client has been destroyed.
  virtual Ref<IQzSOAPResponse> Post(std::string_view soapAction, TQzSOAPCallType callType = ctSync,
                                    TQzSOAPResponseClass responseClass = nullptr) = 0;
  Ref<IQzSOAPResponse> Post(TQzSOAPCallType callType = ctSync, TQzSOAPResponseClass responseClass = nullptr) {
    return Post({}, callType, responseClass);
  }
};

class IQzSOAPRequestEx : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6B0D94E3-58A1-4F27-9C3E-81F5D2A70B49}";

  virtual const TQzHTTPOnResponseProc& GetOnHTTPResponseProc() const = 0;
  virtual void SetOnHTTPResponseProc(TQzHTTPOnResponseProc value) = 0;
};

class IQzSOAPClient : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E85F3C20-94B7-4D1A-A6C8-3F07D1B92E5A}";

  /// `namespaces` are declarations such as `xmlns:s="urn:shop"`; the one whose prefix is `soapAlias` names the SOAP
  /// namespace. Without it the alias stays as it was ("soap"), bound to SOAP 1.1. Raises Exception for an empty alias
  /// and a declaration of another form.
  virtual void InitSOAPEnv(std::string_view serviceLocation, std::string_view soapAlias,
                           std::initializer_list<std::string_view> namespaces,
                           TQzSOAPEncodingVersion encoding = encNone) = 0;
  /// Without a response name, the answer is looked for as the request's name + "Response".
  virtual Ref<IQzSOAPRequest> CreateRequest(std::string_view qualifiedRequestName,
                                            std::string_view qualifiedResponseName = {}) = 0;
};

}  // namespace qz

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/rtl/Exception.h"

namespace qz {

enum class TQzSOAPVersion : uint8_t { soap11, soap12 };
using enum TQzSOAPVersion;
enum class TQzSOAPEncodingVersion : uint8_t { encNone, encSOAP, enc2001 };
using enum TQzSOAPEncodingVersion;
enum class TQzSOAPSchemaVersion : uint8_t { schNone, sch2001 };
using enum TQzSOAPSchemaVersion;
enum class TQzSOAPWSSeVersion : uint8_t { wsse200306, wsseOasis200401 };
using enum TQzSOAPWSSeVersion;
enum class TQzSOAPWSAVersion : uint8_t { wsa200408 };
using enum TQzSOAPWSAVersion;
/// PasswordText sends the password as it is: use it over https only.
enum class TQzSOAPWSSePasswordType : uint8_t { wssePasswordText, wssePasswordDigest };
using enum TQzSOAPWSSePasswordType;
enum class TQzSOAPFaultType : uint8_t { qzSftVersionMismatch, qzSftMustUnderstand, qzSftClient, qzSftServer };
using enum TQzSOAPFaultType;
/// Every call is synchronous, whichever is asked for.
enum class TQzSOAPCallType : uint8_t { ctNoWait, ctASync, ctSync };
using enum TQzSOAPCallType;

/// Texts indexed by an enumeration: `SOAPEnvelopeArr[soap12]`.
template <class E, size_t N>
struct TQzSOAPTable {
  std::array<std::string_view, N> Items;

  constexpr std::string_view operator[](E index) const { return Items.at(static_cast<size_t>(index)); }
};

inline constexpr TQzSOAPTable<TQzSOAPVersion, 2> SOAPEnvelopeArr = {
    {"http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/2003/05/soap-envelope"}};
/// The SOAP 1.1 encoding is written without its trailing slash.
inline constexpr TQzSOAPTable<TQzSOAPEncodingVersion, 3> SOAPEncodingArr = {
    {"", "http://schemas.xmlsoap.org/soap/encoding", "http://www.w3.org/2001/12/soap-encoding"}};
inline constexpr TQzSOAPTable<TQzSOAPSchemaVersion, 2> SOAPSchemaArr = {{"", "http://www.w3.org/2001/XMLSchema"}};
inline constexpr TQzSOAPTable<TQzSOAPSchemaVersion, 2> SOAPSchemaInstArr = {
    {"", "http://www.w3.org/2001/XMLSchema-instance"}};
inline constexpr TQzSOAPTable<TQzSOAPWSSeVersion, 2> SOAPWSSeArr = {
    {"http://schemas.xmlsoap.org/ws/2003/06/secext",
     "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd"}};
inline constexpr TQzSOAPTable<TQzSOAPWSSeVersion, 2> SOAPWsuArr = {
    {"http://schemas.xmlsoap.org/ws/2003/06/utility",
     "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd"}};
/// What goes in front of "PasswordText" or "PasswordDigest" in a password's Type.
inline constexpr TQzSOAPTable<TQzSOAPWSSeVersion, 2> SOAPWSSeUTPArr = {
    {"wsse:", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#"}};
inline constexpr TQzSOAPTable<TQzSOAPWSAVersion, 1> SOAPWSAArr = {{"http://schemas.xmlsoap.org/ws/2004/08/addressing"}};
inline constexpr std::string_view SOAPWSAAnonymousRole =
    "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous";
inline constexpr TQzSOAPTable<TQzSOAPFaultType, 4> cQzSOAPFaultCodeTypes = {
    {"VersionMismatch", "MustUnderstand", "Client", "Server"}};
inline constexpr TQzSOAPTable<TQzSOAPFaultType, 4> cQzSOAPFaultStringTypes = {
    {"VersionMismatch Error: ", "Must Understand Error: ", "Client Error: ", "Server Error: "}};

/// A SOAP document that is not what the client expects.
QZ_EXCEPTION(EQzSOAPException, Exception);
/// A call that failed on the client's side.
QZ_EXCEPTION(EQzSOAPClientException, EQzSOAPException);

/// A fault that the server answered with. The fault string is the message.
class EQzSOAPServerException : public EQzSOAPException {
 public:
  EQzSOAPServerException(std::string faultCode, std::string faultString, std::string faultActor, std::string detail)
      : EQzSOAPException(std::move(faultString)),
        FFaultCode(std::move(faultCode)),
        FFaultActor(std::move(faultActor)),
        FDetail(std::move(detail)) {}

  const std::string& GetFaultCode() const { return FFaultCode; }
  const std::string& GetFaultString() const { return GetMessage(); }
  const std::string& GetFaultActor() const { return FFaultActor; }
  const std::string& GetDetail() const { return FDetail; }

 private:
  std::string FFaultCode;
  std::string FFaultActor;
  std::string FDetail;
};

}  // namespace qz

#include <algorithm>

#include "Platform/cryptoapi/detail/Certificate.h"
#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Text.h"

// Distinguished names as text: `CN=Ann, O="Smith, ""Sons"" and Co"`.

namespace qz::capi {
namespace {

struct Attribute {
  std::string Oid, Value;
  /// Shares one RDN with the attribute before it.
  bool Joined = false;
};

std::string OidOfKey(std::string_view key) {
  if (const auto* info = CryptFindOIDInfo(CRYPT_OID_INFO_NAME_KEY, key, CRYPT_RDN_ATTR_OID_GROUP_ID)) return info->OID;
  if (StartsText(key, "OID.")) key.remove_prefix(4);
  Require(!key.empty() && key.find_first_not_of("0123456789.") == key.npos, CRYPT_E_INVALID_X500_STRING);
  return std::string(key);
}

// Leaves `text` at the separator behind the value.
std::string TakeValue(std::string_view& text) {
  text = TrimLeft(text);
  if (!text.starts_with('"')) {
    const std::string_view value = text.substr(0, text.find_first_of(",;+"));
    text.remove_prefix(value.size());
    return std::string(TrimRight(value));
  }
  std::string value;
  for (;; value += '"') {
    const size_t quote = text.find('"', 1);
    Require(quote != text.npos, CRYPT_E_INVALID_X500_STRING);
    value += text.substr(1, quote - 1);
    text.remove_prefix(quote + 1);
    if (!text.starts_with('"')) break;
  }
  text = TrimLeft(text);
  Require(text.empty() || text.find_first_of(",;+") == 0, CRYPT_E_INVALID_X500_STRING);
  return value;
}

std::vector<Attribute> Parse(std::string_view text) {
  std::vector<Attribute> attributes;
  for (bool joined = false; !Trim(text).empty();) {
    const size_t equals = text.find('=');
    Require(equals != text.npos, CRYPT_E_INVALID_X500_STRING);
    const std::string oid = OidOfKey(Trim(text.substr(0, equals)));
    text.remove_prefix(equals + 1);
    attributes.push_back({oid, TakeValue(text), joined});
    joined = text.starts_with('+');
    if (!text.empty()) text.remove_prefix(1);
  }
  return attributes;
}

std::string TextOf(const ASN1_STRING* value) {
  uint8_t* utf8 = nullptr;
  const int size = ASN1_STRING_to_UTF8(&utf8, value);
  const ScopeExit release([&] { OPENSSL_free(utf8); });
  if (size >= 0) return std::string(AsChars({utf8, static_cast<size_t>(size)}));
  std::string text = "#";
  for (const uint8_t byte : BytesIn(value)) text += Format("%02X", byte);
  return text;
}

std::vector<Attribute> Decode(ByteSpan encoded) {
  const auto name = FromDer(d2i_X509_NAME, encoded);
  std::vector<Attribute> attributes;
  for (int i = 0, rdn = -1; i < X509_NAME_entry_count(name.get()); ++i) {
    const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name.get(), i);
    const bool joined = std::exchange(rdn, X509_NAME_ENTRY_set(entry)) == X509_NAME_ENTRY_set(entry);
    attributes.push_back(
        {OidToText(X509_NAME_ENTRY_get_object(entry)), TextOf(X509_NAME_ENTRY_get_data(entry)), joined});
  }
  return attributes;
}

void Reverse(std::vector<Attribute>& attributes) {
  // A mark is about the gap before its attribute, which is about to become the gap behind it.
  for (size_t i = 0; i < attributes.size(); ++i) {
    attributes[i].Joined = i + 1 < attributes.size() && attributes[i + 1].Joined;
  }
  std::ranges::reverse(attributes);
}

std::string KeyText(const std::string& oid, uint32_t style) {
  if (style == CERT_SIMPLE_NAME_STR) return "";
  if (style == CERT_OID_NAME_STR) return oid + "=";
  const auto* info = CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, oid, CRYPT_RDN_ATTR_OID_GROUP_ID);
  return (info ? info->Name : "OID." + oid) + "=";
}

std::string ValueText(const std::string& value) {
  const bool plain = !value.empty() && Trim(value) == value && value.find_first_of(",+=\"\r\n<>#;") == value.npos;
  return plain ? value : '"' + ReplaceAll(value, "\"", "\"\"") + '"';
}

std::string FirstValue(ByteSpan name, std::initializer_list<std::string_view> keys) {
  const auto attributes = Decode(name);
  for (const std::string_view key : keys) {
    const auto found = std::ranges::find(attributes, OidOfKey(key), &Attribute::Oid);
    if (found != attributes.end()) return found->Value;
  }
  return "";
}

}  // namespace

Bytes CertStrToName(uint32_t, std::string_view text, uint32_t strType) {
  auto attributes = Parse(text);
  if (strType & CERT_NAME_STR_REVERSE_FLAG) Reverse(attributes);
  const auto name = Own(X509_NAME_new());
  for (const auto& [oid, value, joined] : attributes) {
    const ByteSpan bytes = AsBytes(value);
    Check(X509_NAME_add_entry_by_OBJ(name.get(), OidFromText(oid).get(), MBSTRING_UTF8, bytes.data(), IntSize(bytes),
                                     -1, joined ? -1 : 0),
          CRYPT_E_INVALID_X500_STRING);
  }
  return ToDer(i2d_X509_NAME, name.get());
}

std::string CertNameToStr(uint32_t, ByteSpan name, uint32_t strType) {
  auto attributes = Decode(name);
  if (strType & CERT_NAME_STR_REVERSE_FLAG) Reverse(attributes);
  std::string text;
  for (const auto& [oid, value, joined] : attributes) {
    if (!text.empty()) text += joined ? " + " : ", ";
    text += KeyText(oid, strType & 0xFF) + ValueText(value);
  }
  return text;
}

std::string CertGetNameString(const PCERT_CONTEXT& context, uint32_t type, uint32_t flags, CRYPT_OID_KEY typePara) {
  const CERT_INFO& info = Certificate::Of(context).CertInfo;
  const ByteSpan name = (flags & CERT_NAME_ISSUER_FLAG) ? info.Issuer : info.Subject;
  switch (type) {
    case CERT_NAME_EMAIL_TYPE: return FirstValue(name, {"E"});
    case CERT_NAME_RDN_TYPE: return CertNameToStr(context->EncodingType, name, As<uint32_t>(typePara));
    case CERT_NAME_ATTR_TYPE: return FirstValue(name, {As<std::string_view>(typePara)});
    case CERT_NAME_SIMPLE_DISPLAY_TYPE: return FirstValue(name, {"CN", "OU", "O", "E"});
    default: Fail(ERROR_INVALID_PARAMETER);
  }
}

}  // namespace qz::capi

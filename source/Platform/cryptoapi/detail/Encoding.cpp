/*
 * Turns the certificate structures of this layer into DER and back. The two public functions pick
 * a helper by structType, and the encoding helpers pass empty Bytes for optional fields that are
 * absent. Decoding walks a Reader through the same field order and tests the tag first where a
 * field may be missing. Names and to-be-signed parts stay encoded in both directions. Requests,
 * public key infos, alternative names and authority key ids can only be encoded.
 */
#include "Platform/cryptoapi/Encoding.h"

#include "Platform/cryptoapi/detail/Der.h"
#include "Platform/cryptoapi/detail/Rsa.h"

namespace qz::capi {
namespace {

using namespace der;

// DER leaves out a field that has its default value, so the critical flag is written only when
// true, as 01 01 FF. Without extensions the whole [3] element is dropped, rather than holding an
// empty list.
Bytes EncodeExtensions(const std::vector<CERT_EXTENSION>& extensions) {
  Bytes list;
  for (const auto& [oid, critical, value] : extensions) {
    Append(list,
           Sequence({Oid(oid), critical ? Bytes{BooleanTag, 1, 0xFF} : Bytes(), Element(OctetStringTag, {value})}));
  }
  return list.empty() ? list : Element(Explicit(3), {Sequence({list})});
}

Bytes Encode(const CERT_INFO& info) {
  const auto uniqueId = [](const CRYPT_BIT_BLOB& id, uint8_t tag) {
    return id.Data.empty() ? Bytes() : BitString(id, tag);
  };
  // Version 0 is the default and is omitted; version 2 becomes A0 03 02 01 02. Issuer and Subject
  // must already be complete DER names, and an empty SerialNumber fails in Integer with
  // CRYPT_E_BAD_ENCODE.
  return Sequence({info.Version == 0 ? Bytes() : Element(Explicit(0), {Integer(info.Version)}),
                   Integer(info.SerialNumber), AlgorithmIdentifier(info.SignatureAlgorithm), info.Issuer,
                   Sequence({Time(info.NotBefore), Time(info.NotAfter)}), info.Subject,
                   PublicKeyInfo(info.SubjectPublicKeyInfo), uniqueId(info.IssuerUniqueId, Implicit(1)),
                   uniqueId(info.SubjectUniqueId, Implicit(2)), EncodeExtensions(info.Extensions)});
}

Bytes Encode(const CERT_REQUEST_INFO& info) {
  // The attributes of a request are not optional, so an empty [0] element, A0 00, stands in their
  // place.
  return Sequence(
      {Integer(info.Version), info.Subject, PublicKeyInfo(info.SubjectPublicKeyInfo), Element(Explicit(0), {})});
}

Bytes Encode(const CERT_SIGNED_CONTENT_INFO& info) {
  // ToBeSigned goes in unchanged, because the signature covers exactly those bytes.
  return Sequence({info.ToBeSigned, AlgorithmIdentifier(info.SignatureAlgorithm), BitString(info.Signature)});
}

Bytes Encode(const CERT_ALT_NAME_INFO& names) {
  Bytes list;
  for (const auto& [choice, value] : names) {
    if (choice != CERT_ALT_NAME_IP_ADDRESS) {
      Require(choice == CERT_ALT_NAME_DNS_NAME || choice == CERT_ALT_NAME_RFC822_NAME, CRYPT_E_ASN1_BADARGS);
      for (const uint8_t c : value) Require(c < 0x80, CRYPT_E_INVALID_IA5_STRING);
    }
    // The choices are numbered one higher than the tags, so a DNS name, choice 3, gets tag 0x82.
    Append(list, Element(Implicit(choice - 1), {value}));
  }
  return Sequence({list});
}

Bytes Encode(const CERT_AUTHORITY_KEY_ID_INFO& id) {
  return Sequence({id.KeyId.empty() ? Bytes() : Element(Implicit(0), {id.KeyId}),
                   id.CertIssuer.empty() ? Bytes() : Element(Explicit(1), {id.CertIssuer}),
                   id.CertSerialNumber.empty() ? Bytes() : Integer(id.CertSerialNumber, Implicit(2))});
}

Bytes EncodePublicKeyBlob(ByteSpan blob) {
  // Take also cuts the header off blob, which leaves the body for the next line.
  Require(Take<BLOBHEADER>(blob).Type == PUBLICKEYBLOB, NTE_BAD_TYPE);
  return ToDer(i2d_PublicKey, RsaFromBlobBody(blob, false).get());
}

Bytes DecodePublicKeyBlob(ByteSpan encoded) {
  const auto key = FromDer([](auto... rest) { return d2i_PublicKey(EVP_PKEY_RSA, rest...); }, encoded);
  // The encoded key does not say what it is for, so the blob names CALG_RSA_KEYX even if the key
  // was a signature key before it was encoded.
  const BLOBHEADER header{.Type = PUBLICKEYBLOB, .KeyAlg = CALG_RSA_KEYX};
  return Concatenate({BytesOf(header), RsaToBlobBody(key.get(), false)});
}

CERT_EXTENSION DecodeExtension(Reader fields) {
  CERT_EXTENSION extension{fields.Oid()};
  if (fields.NextIs(BooleanTag)) extension.Critical = RecordOf<uint8_t>(fields.Content(BooleanTag)) != 0;
  extension.Value = ToBytes(fields.Content(OctetStringTag));
  return extension;
}

CERT_INFO DecodeCertInfo(Reader fields) {
  CERT_INFO info;
  if (fields.NextIs(Explicit(0))) info.Version = RecordOf<uint8_t>(fields.Enter(Explicit(0)).Content(IntegerTag));
  info.SerialNumber = ToBytes(fields.Content(IntegerTag));
  info.SignatureAlgorithm = fields.AlgorithmIdentifier();
  info.Issuer = ToBytes(fields.Whole());
  Reader validity = fields.Enter();
  info.NotBefore = validity.Time();
  info.NotAfter = validity.Time();
  info.Subject = ToBytes(fields.Whole());
  info.SubjectPublicKeyInfo = fields.PublicKeyInfo();
  // NextIs is false at the end as well, so a certificate that stops after its public key passes
  // this and the next two tests.
  if (fields.NextIs(Implicit(1))) info.IssuerUniqueId = fields.BitString(Implicit(1));
  if (fields.NextIs(Implicit(2))) info.SubjectUniqueId = fields.BitString(Implicit(2));
  if (fields.NextIs(Explicit(3))) {
    for (Reader list = fields.Enter(Explicit(3)).Enter(); !list.AtEnd();) {
      info.Extensions.push_back(DecodeExtension(list.Enter()));
    }
  }
  return info;
}

CERT_SIGNED_CONTENT_INFO DecodeSignedContent(Reader fields) {
  // Whole keeps the tag and length, so the first part can be checked against the signature or
  // decoded again as X509_CERT_TO_BE_SIGNED. The braces fix the reading order.
  return {ToBytes(fields.Whole()), fields.AlgorithmIdentifier(), fields.BitString()};
}

}  // namespace

// An object that holds another alternative than structType calls for fails in As with
// ERROR_INVALID_PARAMETER; an unknown structType fails with CRYPT_E_ASN1_BADARGS.
Bytes CryptEncodeObjectEx(uint32_t, std::string_view structType, const CRYPT_OBJECT& object, uint32_t) {
  if (structType == X509_CERT) return Encode(As<CERT_SIGNED_CONTENT_INFO>(object));
  if (structType == X509_CERT_TO_BE_SIGNED) return Encode(As<CERT_INFO>(object));
  if (structType == X509_CERT_REQUEST_TO_BE_SIGNED) return Encode(As<CERT_REQUEST_INFO>(object));
  if (structType == X509_PUBLIC_KEY_INFO) return PublicKeyInfo(As<CERT_PUBLIC_KEY_INFO>(object));
  if (structType == X509_ALTERNATE_NAME) return Encode(As<CERT_ALT_NAME_INFO>(object));
  if (structType == RSA_CSP_PUBLICKEYBLOB) return EncodePublicKeyBlob(As<Bytes>(object));
  if (structType == szOID_AUTHORITY_KEY_IDENTIFIER) return Encode(As<CERT_AUTHORITY_KEY_ID_INFO>(object));
  if (structType == szOID_SUBJECT_KEY_IDENTIFIER) return Element(OctetStringTag, {As<Bytes>(object)});
  if (structType == szOID_RSA_signingTime) return Time(As<int64_t>(object));
  Fail(CRYPT_E_ASN1_BADARGS);
}

CRYPT_OBJECT CryptDecodeObjectEx(uint32_t, std::string_view structType, ByteSpan encoded, uint32_t) {
  Reader reader(encoded);
  if (structType == X509_CERT) return DecodeSignedContent(reader.Enter());
  if (structType == X509_CERT_TO_BE_SIGNED) return DecodeCertInfo(reader.Enter());
  // This helper gets the whole encoding, as d2i_PublicKey reads the outer SEQUENCE itself.
  if (structType == RSA_CSP_PUBLICKEYBLOB) return DecodePublicKeyBlob(encoded);
  if (structType == szOID_SUBJECT_KEY_IDENTIFIER) return ToBytes(reader.Content(OctetStringTag));
  if (structType == szOID_RSA_signingTime) return reader.Time();
  Fail(CRYPT_E_ASN1_BADARGS);
}

}  // namespace qz::capi

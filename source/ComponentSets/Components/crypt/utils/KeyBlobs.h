#pragma once

#include <memory>

#include "crypt/utils/DERStream.h"
#include "crypt/wincrypt/Formats.h"

// RSA keys between key blobs and DER. Streams are read from their position, and a new one stands at its end. Input that
// is empty, cut short or of another kind raises.

namespace qz {

/// Numbers go into DER without the zeros that their fields of a blob start with, as DER readers insist.
///
/// To and from a SubjectPublicKeyInfo. Without `raiseOnError` a failure gives no bytes; only empty data still raises.
/// A length may come in DER's short form as well as its long ones, as all of those of a key under 800 bits do.
std::unique_ptr<TDERStream> PUBBlobToDER(ByteSpan blob);
Bytes DERToPUBBlob(ByteSpan data, bool raiseOnError = true);
Bytes DERToPUBBlob(TDERStream& stream, bool raiseOnError = true);

/// To and from the RSAPrivateKey of PKCS #1. The blob may come behind a PVK header. A short number is padded with zeros
/// to its field of the blob, and a longer one, or a public exponent of more than 4 bytes, raises "Invalid KeyLength".
/// The PVK header that pkfPVK adds calls the key a signature key, though the blob holds an exchange key.
std::unique_ptr<TDERStream> PrivKeyToDER(ByteSpan blob);
std::unique_ptr<TDERStream> PrivKeyToDER(TQzMemoryStream& stream);
Bytes DERToPrivKey(ByteSpan data, TQzPrivKeyFormat format);
Bytes DERToPrivKey(TDERStream& stream, TQzPrivKeyFormat format);

/// An unencrypted PVK file. Its header calls every key a signature key.
Bytes AddPVKHeader(ByteSpan blob);
/// What follows the PVK header, or everything when there is none.
ByteSpan SkipPVKHeader(ByteSpan data);

}  // namespace qz

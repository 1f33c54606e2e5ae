#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Stream.h"

namespace qz {

enum class TPEMBlockType : uint8_t { pemPublicKey, pemPrivateKey, pemCertificate };
using enum TPEMBlockType;

/// The text from the type's first begin line to its last end line, with CR LF. False when there is none.
bool GetPEMBlock(TStream& stream, TPEMBlockType blockType, std::string& block);

/// The bytes of all blocks of the type, one after the other, and the name of the last: "CERTIFICATE",
/// "RSA PUBLIC KEY", "RSA PRIVATE KEY" or "ECDSA_P256 PRIVATE KEY" and its like. Both are empty when there is none.
/// A PKCS #8 key is unwrapped to PKCS #1, and raises unless it is an RSA key.
Bytes DecodePEMData(TStream& stream, TPEMBlockType blockType, std::string& blockName);
Bytes DecodePEMData(TStream& stream, TPEMBlockType blockType);
Bytes DecodePEMData(std::string_view text, TPEMBlockType blockType);

/// One block in lines of 64 characters, each ending in CR LF.
std::string EncodePEMData(std::string_view label, ByteSpan der);

}  // namespace qz

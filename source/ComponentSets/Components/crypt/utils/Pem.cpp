#include "crypt/utils/Pem.h"

#include <algorithm>

#include "Platform/cryptoapi/Secret.h"
#include "Platform/rtl/Text.h"
#include "common/uQzEncodings.h"
#include "crypt/utils/DerSteps.h"

namespace qz {
namespace {

constexpr std::string_view Begin = "-----BEGIN ", End = "-----END ", Dashes = "-----";

struct Label {
  TPEMBlockType Type;
  std::string_view Text;
  std::string_view BlockName = Text;

  bool IsPkcs8() const { return Text == "PRIVATE KEY"; }
  bool IsEllipticCurve() const { return Text.starts_with("ECDSA"); }
};

constexpr Label Labels[] = {
    {pemCertificate, "CERTIFICATE"},           {pemPublicKey, "PUBLIC KEY", "RSA PUBLIC KEY"},
    {pemPrivateKey, "RSA PRIVATE KEY"},        {pemPrivateKey, "PRIVATE KEY", "RSA PRIVATE KEY"},
    {pemPrivateKey, "ECDSA_P256 PRIVATE KEY"}, {pemPrivateKey, "ECDSA_P384 PRIVATE KEY"},
    {pemPrivateKey, "ECDSA_P521 PRIVATE KEY"}};

// The label of the type that the line begins or ends, or null.
const Label* MarkerOf(std::string_view line, std::string_view edge, TPEMBlockType type) {
  line = Trim(line);
  if (!line.starts_with(edge) || !line.ends_with(Dashes)) return nullptr;
  line = line.substr(edge.size(), line.size() - edge.size() - Dashes.size());
  for (const Label& label : Labels) {
    if (label.Type == type && label.Text == line) return &label;
  }
  return nullptr;
}

// Views rather than a string list, so that the text of a key is not scattered over the heap.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    lines.push_back(text.substr(0, text.find_first_of(sLineBreak)));
    text.remove_prefix(lines.back().size());
    if (text.starts_with('\r')) text.remove_prefix(1);
    if (text.starts_with('\n')) text.remove_prefix(1);
  }
  return lines;
}

SecretBytes UnwrapPkcs8(ByteSpan info) {
  TDERStream stream(info);
  der::Expect(stream, der::Sequence);
  stream.ReadLength();
  der::Expect(stream, der::VersionZero);
  if (!der::Rest(stream).starts_with(AsChars(der::RsaAlgorithm))) throw Exception("The private key is not an RSA key!");
  der::Expect(stream, der::RsaAlgorithm);
  der::Expect(stream, der::OctetString);
  return Concatenate<SecretBytes>({der::ReadBlock(stream, stream.ReadLength())});
}

Bytes Decode(std::string_view text, TPEMBlockType type, std::string& blockName) {
  blockName.clear();
  SecretBytes result, payload;
  const Label* open = nullptr;
  const auto closeBlock = [&] {
    if (payload.empty()) return;
    SecretBytes bytes = ToSecret(TQzNetEncoding::Base64Ex().DecodeStringToBytes(AsChars(payload)));
    if (open->IsPkcs8()) bytes = UnwrapPkcs8(bytes);
    result.insert(result.end(), bytes.begin(), bytes.end());
    payload.clear();
  };
  for (const std::string_view line : LinesOf(text)) {
    if (const Label* begun = MarkerOf(line, Begin, type); begun || MarkerOf(line, End, type)) {
      closeBlock();
      open = begun;
      if (begun) blockName = begun->BlockName;
    } else if (open) {
      payload.insert(payload.end(), line.begin(), line.end());
    }
  }
  closeBlock();
  return ToBytes(result);
}

}  // namespace

bool GetPEMBlock(TStream& stream, TPEMBlockType blockType, std::string& block) {
  block.clear();
  if (blockType > pemCertificate) throw Exception("An invalid PEMBlockType was specified!");
  const SecretBytes text = ToSecret(QzReadText(stream));
  const auto lines = LinesOf(AsChars(text));
  const auto isMarker = [&](std::string_view line, std::string_view edge) {
    const Label* label = MarkerOf(line, edge, blockType);
    return label && !label->IsEllipticCurve();
  };
  std::span rest(lines);
  while (!rest.empty() && !isMarker(rest.front(), Begin)) rest = rest.subspan(1);
  while (!rest.empty() && !isMarker(rest.back(), End)) rest = rest.first(rest.size() - 1);
  for (const std::string_view line : rest) block.append(line).append(sLineBreak);
  return !block.empty();
}

Bytes DecodePEMData(TStream& stream, TPEMBlockType blockType, std::string& blockName) {
  return Decode(AsChars(ToSecret(QzReadText(stream))), blockType, blockName);
}

Bytes DecodePEMData(TStream& stream, TPEMBlockType blockType) {
  std::string blockName;
  return DecodePEMData(stream, blockType, blockName);
}

Bytes DecodePEMData(std::string_view text, TPEMBlockType blockType) {
  if (text.starts_with(cQzUTF8)) text.remove_prefix(cQzUTF8.size());
  std::string blockName;
  return Decode(text, blockType, blockName);
}

std::string EncodePEMData(std::string_view label, ByteSpan der) {
  constexpr size_t LineLength = 64;
  const SecretBytes base64 = ToSecret(TQzNetEncoding::Base64Ex().EncodeBytesToString(der));
  std::string text;
  text.reserve(2 * (base64.size() + label.size()) + LineLength);  // Growing would leave copies behind.
  text.append(Begin).append(label).append(Dashes).append(sLineBreak);
  for (size_t start = 0; start < base64.size(); start += LineLength) {
    text.append(AsChars(base64).substr(start, LineLength)).append(sLineBreak);
  }
  text.append(End).append(label).append(Dashes).append(sLineBreak);
  return text;
}

}  // namespace qz

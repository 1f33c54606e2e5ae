/*
 * Keeps two key slots in memory and, for a named container, mirrors them in one sealed file. Open
 * fills the slots from the file, GetPair serves them from memory, and SetPair writes the file
 * before it updates memory. Sealed and Read must agree on the layout byte for byte.
 */
#include "Platform/cryptoapi/detail/Container.h"

#include "Platform/cryptoapi/Providers.h"
#include "Platform/cryptoapi/detail/Files.h"
#include "Platform/cryptoapi/detail/Protection.h"

namespace qz::capi {
namespace {

size_t SlotOf(uint32_t keySpec) {
  Require(keySpec == AT_KEYEXCHANGE || keySpec == AT_SIGNATURE, NTE_BAD_KEY);
  // The two specs are the consecutive numbers 1 and 2, so they become slots 0 and 1.
  return keySpec - AT_KEYEXCHANGE;
}

}  // namespace

Container::Container(std::string_view name, bool machine) : FName(name), FMachine(machine) {
  if (name.empty()) return;
  const std::string fileName = EscapeFileName(name);
  // The limit applies after escaping, where one byte can take three characters.
  Require(fileName.size() <= NAME_MAX, NTE_BAD_KEYSET_PARAM);
  FPath = ScopeFolder(machine, "keys") + "/" + fileName;
}

void Container::Open() { FPairs = Read(); }

void Container::Create() { Require(CreatePrivateFile(FPath, Sealed({})), NTE_EXISTS); }

void Container::Delete() { Require(RemoveFile(FPath), NTE_BAD_KEYSET); }

std::vector<std::string> Container::ListScope() const {
  auto names = ListFolder(ScopeFolder(FMachine, "keys"));
  for (std::string& name : names) name = UnescapeFileName(name);
  return names;
}

KeyPair Container::GetPair(uint32_t keySpec) const {
  const std::lock_guard lock(FMutex);
  Require(FPairs[SlotOf(keySpec)].Key, NTE_NO_KEY);
  return FPairs[SlotOf(keySpec)];
}

void Container::SetPair(uint32_t keySpec, KeyPair pair) {
  const std::lock_guard lock(FMutex);
  // Another context may have changed the other pair since this one was opened.
  Pairs pairs = FPath.empty() ? FPairs : Read();
  pairs[SlotOf(keySpec)] = std::move(pair);
  // If writing throws, FPairs still holds what it held before the call.
  if (!FPath.empty()) ReplacePrivateFile(FPath, Sealed(pairs));
  FPairs = std::move(pairs);
}

Container::Pairs Container::Read() const {
  const auto file = ReadPrivateFile(FPath);
  Require(file, NTE_BAD_KEYSET);
  const SecretBytes content = Unseal(*file);
  ByteSpan rest = content;
  Pairs pairs;
  for (KeyPair& pair : pairs) {
    pair.Exportable = Take<uint8_t>(rest) != 0;
    if (const ByteSpan der = TakeCounted(rest); !der.empty()) {
      pair.Key = FromDer(d2i_AutoPrivateKey, der, NTE_KEYSET_ENTRY_BAD);
    }
  }
  return pairs;
}

Bytes Container::Sealed(const Pairs& pairs) {
  // Each slot is a flag byte, a 32-bit size and the key's DER. A missing key has size 0, so two
  // empty slots make 2 * (1 + 4) = 10 bytes before sealing.
  SecretBytes content;
  for (const KeyPair& pair : pairs) {
    content.push_back(pair.Exportable);
    AppendCounted(content, pair.Key ? ToDer<SecretBytes>(i2d_PrivateKey, pair.Key.get()) : SecretBytes());
  }
  return Seal(content);
}

}  // namespace qz::capi

/*
 * Opens provider contexts and answers questions about them. OpenProvider checks name, type and
 * flags against the table and prepares the key container; CryptAcquireContext turns the result
 * into a handle, which the later calls resolve again. The position of an enumeration is kept in
 * the Provider, so it belongs to the handle and begins with a call that passes CRYPT_FIRST.
 */
#include "Platform/cryptoapi/detail/Provider.h"

#include <algorithm>

namespace qz::capi {
namespace {

struct Registration {
  uint32_t Type;
  std::string_view Name;
};

// The position is the index that CryptEnumProviders takes, and names must stay unique because
// OpenProvider searches by name alone.
constexpr Registration Providers[] = {
    {PROV_RSA_FULL, MS_DEF_PROV}, {PROV_RSA_FULL, MS_ENHANCED_PROV}, {PROV_RSA_AES, MS_ENH_RSA_AES_PROV}};
constexpr Registration ProviderTypes[] = {{PROV_RSA_FULL, "RSA Full (Signature and Key Exchange)"},
                                          {PROV_RSA_AES, "RSA Full and AES"}};

// Callers count up from 0 until ERROR_NO_MORE_ITEMS tells them to stop.
NamedType ItemOf(std::span<const Registration> list, uint32_t index) {
  Require(index < list.size(), ERROR_NO_MORE_ITEMS);
  return {list[index].Type, std::string(list[index].Name)};
}

// Includes the terminator in the bytes, so "abc" gives 4.
Bytes Terminated(const std::string& text) { return ToBytes(AsBytes({text.c_str(), text.size() + 1})); }

std::vector<Bytes> ListAlgorithms(const Provider& provider) {
  std::vector<Bytes> items;
  for (const Algorithm& algorithm : Algorithms()) {
    const KeyLengths& lengths = provider.LengthsOf(algorithm);
    // A maximum of 0 marks an algorithm that this provider lacks; FindAlgorithm goes by the same
    // rule.
    if (lengths.Max == 0) continue;
    PROV_ENUMALGS_EX item{algorithm.Id, lengths.Default, lengths.Min, lengths.Max};
    // copy() returns the number of characters written, at most one less than the array holds, and
    // the added 1 counts the terminator. A name of 4 characters gives 5; a longer one than fits is
    // cut.
    item.NameLen = std::string_view(algorithm.Name).copy(item.Name, sizeof item.Name - 1) + 1;
    item.LongNameLen = std::string_view(algorithm.LongName).copy(item.LongName, sizeof item.LongName - 1) + 1;
    items.push_back(ToBytes(BytesOf(item)));
  }
  return items;
}

std::vector<Bytes> ListContainers(const Provider& provider) {
  std::vector<Bytes> items;
  for (const std::string& name : provider.Keys.ListScope()) items.push_back(Terminated(name));
  return items;
}

// Takes a snapshot of the list on CRYPT_FIRST and delivers one item per call. It is stored
// reversed so that taking from the back keeps the order: A, B, C is held as C, B, A. Without a
// first call the list is empty and the result is ERROR_NO_MORE_ITEMS. Each param has its own list,
// so two enumerations don't disturb each other.
Bytes NextItem(Provider& provider, uint32_t param, uint32_t flags, std::vector<Bytes> (*list)(const Provider&)) {
  std::vector<Bytes>& pending = provider.Enumerations[param];
  if (flags & CRYPT_FIRST) {
    pending = list(provider);
    std::ranges::reverse(pending);
  }
  Require(!pending.empty(), ERROR_NO_MORE_ITEMS);
  Bytes item = std::move(pending.back());
  pending.pop_back();
  return item;
}

}  // namespace

const Algorithm& Provider::FindAlgorithm(ALG_ID id) const {
  const auto found = std::ranges::find(Algorithms(), id, &Algorithm::Id);
  Require(found != Algorithms().end() && LengthsOf(*found).Max > 0, NTE_BAD_ALGID);
  return *found;
}

std::shared_ptr<Provider> OpenProvider(std::string_view container, std::string_view provider, uint32_t type,
                                       uint32_t flags) {
  const std::string name = provider.empty() ? CryptGetDefaultProvider(type, 0) : std::string(provider);
  const auto registered = std::ranges::find(Providers, name, &Registration::Name);
  Require(registered != std::end(Providers), NTE_KEYSET_NOT_DEF);
  Require(registered->Type == type, NTE_PROV_TYPE_NO_MATCH);
  // CRYPT_VERIFYCONTEXT consists of several bits, so all of them must be compared.
  const bool inMemory = (flags & CRYPT_VERIFYCONTEXT) == CRYPT_VERIFYCONTEXT;
  // A context in memory must have no container name and any other must have one. An empty name
  // without CRYPT_VERIFYCONTEXT therefore fails instead of choosing a default container.
  Require(inMemory == container.empty(), NTE_BAD_FLAGS);

  const auto context = std::make_shared<Provider>(name, container, (flags & CRYPT_MACHINE_KEYSET) != 0);
  // Deletes without opening first. The null result becomes a handle of 0 in CryptAcquireContext.
  if (flags & CRYPT_DELETEKEYSET) {
    context->Keys.Delete();
    return nullptr;
  }
  if (!inMemory) (flags & CRYPT_NEWKEYSET) ? context->Keys.Create() : context->Keys.Open();
  return context;
}

HCRYPTPROV CryptAcquireContext(std::string_view container, std::string_view provider, uint32_t type, uint32_t flags) {
  const auto context = OpenProvider(container, provider, type, flags);
  return context ? Handles<Provider>::Add(context) : 0;
}

void CryptReleaseContext(HCRYPTPROV provider) { Handles<Provider>::Close(provider); }

std::string CryptGetDefaultProvider(uint32_t type, uint32_t) {
  Require(type == PROV_RSA_FULL || type == PROV_RSA_AES, NTE_PROV_TYPE_NOT_DEF);
  return std::string(type == PROV_RSA_FULL ? MS_ENHANCED_PROV : MS_ENH_RSA_AES_PROV);
}

NamedType CryptEnumProviderTypes(uint32_t index) { return ItemOf(ProviderTypes, index); }

NamedType CryptEnumProviders(uint32_t index) { return ItemOf(Providers, index); }

// The flags matter only to the two enumerations. Both names are returned with their terminator.
Bytes CryptGetProvParam(HCRYPTPROV provider, uint32_t param, uint32_t flags) {
  const auto context = Handles<Provider>::Get(provider);
  switch (param) {
    case PP_NAME: return Terminated(context->Name);
    case PP_CONTAINER: return Terminated(context->Keys.GetName());
    case PP_ENUMALGS_EX: return NextItem(*context, param, flags, ListAlgorithms);
    case PP_ENUMCONTAINERS: return NextItem(*context, param, flags, ListContainers);
    default: Fail(NTE_BAD_TYPE);
  }
}

void CryptGenRandom(HCRYPTPROV provider, std::span<uint8_t> buffer) {
  // The provider found is not used further: the random bytes come from OpenSSL whatever its type.
  Handles<Provider>::Get(provider);
  FillRandom(buffer);
}

}  // namespace qz::capi

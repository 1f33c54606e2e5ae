/*
 * Holds one process-wide registry of palette entries, component editors and class groups, which
 * the registration calls fill and the Get functions read. Each function that touches it takes the
 * same lock first. Results leave as copies or plain class values, so no caller keeps a reference
 * into the vectors once the lock is released.
 */
#include "Platform/designer/Designer.h"

#include <algorithm>
#include <mutex>

namespace qz {
namespace {

struct TRegistry {
  std::mutex Lock;
  std::vector<TPaletteEntry> Palette;
  std::vector<std::pair<TClass, TComponentEditorClass>> Editors;
  std::vector<std::pair<TClass, TClass>> Groups;
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

// The entry of the class, else of its nearest ancestor that has one.
template <class Value>
const Value* Nearest(const std::vector<std::pair<TClass, Value>>& entries, TClass componentClass) {
  for (TClass type = componentClass; type; type = type->BaseType) {
    // Going backwards makes the latest registration for a class win. The outer loop finishes one
    // class before it turns to the base, so an early entry for the class itself still beats a
    // later one for an ancestor.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      if (entry->first == type) return &entry->second;
    }
  }
  return nullptr;
}

}  // namespace

std::string TComponentEditor::GetVerb(int) const { return {}; }
void TComponentEditor::ExecuteVerb(int) {}

void RegisterComponents(std::string_view page, std::initializer_list<TClass> classes) {
  std::lock_guard lock(Registry().Lock);
  auto& palette = Registry().Palette;
  for (TClass type : classes) {
    QZ_ASSERT(type);
    // The check also sees classes added earlier in the same call: for the list {A, A} the second
    // raises, and the first stays on the palette.
    if (std::any_of(palette.begin(), palette.end(), [type](const auto& e) { return e.ComponentClass == type; })) {
      throw EComponentError(Format("Class %s is already on the palette", type->Name));
    }
    palette.push_back({std::string(page), type});
  }
}

void RegisterComponentEditor(TClass componentClass, TComponentEditorClass editorClass) {
  std::lock_guard lock(Registry().Lock);
  Registry().Editors.emplace_back(componentClass, std::move(editorClass));
}

void GroupDescendentsWith(TClass componentClass, TClass groupClass) {
  std::lock_guard lock(Registry().Lock);
  Registry().Groups.emplace_back(componentClass, groupClass);
}

std::vector<TPaletteEntry> GetPaletteEntries() {
  std::lock_guard lock(Registry().Lock);
  return Registry().Palette;
}

TClass GetClassGroup(TClass componentClass) {
  std::lock_guard lock(Registry().Lock);
  const TClass* group = Nearest(Registry().Groups, componentClass);
  return group ? *group : nullptr;
}

std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* component) {
  // The factory is copied out so that it runs after the lock is released. The mutex is not
  // recursive, so an editor that called back into the registry while being made would otherwise
  // deadlock.
  TComponentEditorClass make;
  {
    std::lock_guard lock(Registry().Lock);
    if (const auto* found = Nearest(Registry().Editors, component->ClassInfo())) make = *found;
  }
  return make ? make(component) : std::make_unique<TComponentEditor>(component);
}

void UnregisterAllDesignClasses() {
  std::lock_guard lock(Registry().Lock);
  Registry().Palette.clear();
  Registry().Editors.clear();
  Registry().Groups.clear();
}

}  // namespace qz

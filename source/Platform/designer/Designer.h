#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rtl/Component.h"
#include "Platform/rtl/Rtti.h"

// What a design-time package registers with a development environment: classes on pages of the component palette,
// the framework each class belongs to, and the editor that adds verbs to a component's context menu. The environment
// reads it back. The suite itself embeds in no environment.

namespace qz {

/// The root of the classes that FMX forms hold. A class grouped with it is offered on FMX forms only.
class TFmxObject : public TComponent {
 public:
  using TComponent::TComponent;
  QZ_CLASS(TFmxObject) { t.Name("FMX.Types.TFmxObject").Base<TComponent>(); }
};

/// Adds verbs to the context menu of a component in the designer. The base has none.
class TComponentEditor : public TObject {
 public:
  explicit TComponentEditor(TComponent* component) : FComponent(component) {}

  TComponent* GetComponent() const { return FComponent; }
  virtual int GetVerbCount() const { return 0; }
  /// Empty for an index out of range.
  virtual std::string GetVerb(int index) const;
  /// Runs a verb; the base does nothing.
  virtual void ExecuteVerb(int index);

 private:
  TComponent* FComponent;
};

/// Makes the editor for a component.
using TComponentEditorClass = std::function<std::unique_ptr<TComponentEditor>(TComponent*)>;

template <class Editor>
TComponentEditorClass EditorClass() {
  return [](TComponent* component) { return std::make_unique<Editor>(component); };
}

/// Puts the classes on a page of the palette, in order. Raises EComponentError for a class already on the palette.
void RegisterComponents(std::string_view page, std::initializer_list<TClass> classes);
/// The editor of the class and of its descendants that have none of their own. A later one replaces an earlier.
void RegisterComponentEditor(TClass componentClass, TComponentEditorClass editorClass);
/// Files the class and its descendants under the framework of `groupClass`.
void GroupDescendentsWith(TClass componentClass, TClass groupClass);

struct TPaletteEntry {
  std::string Page;
  TClass ComponentClass = nullptr;
};

/// What the environment reads.
std::vector<TPaletteEntry> GetPaletteEntries();
/// The group of the class or its nearest grouped ancestor; null for none.
TClass GetClassGroup(TClass componentClass);
/// The editor of the component's class or nearest ancestor that has one, else a base editor.
std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* component);
/// Forgets every registration, as when the environment unloads its packages.
void UnregisterAllDesignClasses();

}  // namespace qz

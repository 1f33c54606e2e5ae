#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rtl/Component.h"
#include "Platform/rtl/Object.h"

namespace qz {

class TStream;

/// A list of strings, each with an attached object that the list does not own. A string of the form `name=value` can
/// also be reached by its name. Searches ignore case and answer -1 for no match; a bad index raises EListError.
class TStrings : public TPersistent {
 public:
  QZ_DECLARE_CLASS(TStrings);

  /// Copies the strings and objects of another TStrings.
  void Assign(const TPersistent& source) override;

  int GetCount() const { return static_cast<int>(FStrings.size()); }
  const std::string& Get(int index) const;
  const std::string& operator[](int index) const { return Get(index); }
  auto begin() const { return FStrings.begin(); }
  auto end() const { return FStrings.end(); }
  int IndexOf(std::string_view text) const;

  void Put(int index, std::string_view text);
  /// Returns the new string's index.
  int Add(std::string_view text) { return AddObject(text, nullptr); }
  int AddObject(std::string_view text, TObject* object);
  void AddStrings(const TStrings& source);
  void Insert(int index, std::string_view text, TObject* object = nullptr);
  void Delete(int index);
  void Clear();
  /// Puts `strings`, without objects, in the place of `count` strings from `index` on, and returns those. The strings
  /// behind them move at most once.
  std::vector<std::string> ReplaceRange(int index, int count, std::vector<std::string> strings);

  TObject* GetObject(int index) const;
  void PutObject(int index, TObject* object);

  int IndexOfName(std::string_view name) const;
  /// The parts before and after the first "="; both are empty for a string without one.
  std::string GetName(int index) const;
  std::string GetValueFromIndex(int index) const;
  /// Empty when no string has the name.
  std::string GetValue(std::string_view name) const;
  /// An empty value removes the string.
  void SetValue(std::string_view name, std::string_view value);

  /// Every string followed by CR LF.
  std::string GetText() const;
  /// Splits at CR LF, CR and LF. A final line break starts no new string.
  void SetText(std::string_view text);
  /// The strings between commas, in double quotes where they need them.
  std::string GetCommaText() const;
  /// Commas and blanks separate; double quotes group, and two of them inside stand for one.
  void SetCommaText(std::string_view text);

  /// Reads from the stream's position: UTF-16 after its byte order mark, otherwise UTF-8.
  void LoadFromStream(TStream& source);
  void LoadFromFile(std::string_view fileName);
  /// Write the text as UTF-8, without a mark.
  void SaveToStream(TStream& destination) const;
  void SaveToFile(std::string_view fileName) const;

  /// The changes between these two are announced as one. They nest.
  void BeginUpdate();
  void EndUpdate();

 protected:
  TStrings() = default;

  /// Called before and after a change, or a bracket of them.
  virtual void Changing() {}
  virtual void Changed() {}

 private:
  void Replace(std::vector<std::string> strings, std::vector<TObject*> objects = {});

  std::vector<std::string> FStrings;
  std::vector<TObject*> FObjects;
  int FUpdateCount = 0;
};

class TStringList : public TStrings {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string_view> strings);

  QZ_DECLARE_CLASS(TStringList);

  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;

 protected:
  void Changing() override { OnChanging(this); }
  void Changed() override { OnChange(this); }
};

}  // namespace qz

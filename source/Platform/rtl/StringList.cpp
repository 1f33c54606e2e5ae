/*
 * Keeps strings and their attached objects in two parallel vectors of equal length, so an edit
 * that adds or removes a string does the same to both. Edits run inside BeginUpdate and EndUpdate,
 * whose outermost pair calls Changing and Changed. Assigning, clearing, loading and parsing build
 * the new content first and hand it to Replace, which swaps it in as one change.
 */
#include "Platform/rtl/StringList.h"

#include <algorithm>

#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Stream.h"
#include "Platform/rtl/Text.h"

namespace qz {
namespace {

constexpr size_t npos = std::string_view::npos;

// The cast matters where char is signed: without it the bytes of non-ASCII UTF-8 characters would
// be negative and count as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsSeparator(char c) { return c == ',' || IsBlank(c); }

// Takes one item off the front of comma text.
std::string TakeItem(std::string_view& text) {
  std::string item;
  if (!text.starts_with('"')) {
    item.assign(text.begin(), std::ranges::find_if(text, IsSeparator));
    text.remove_prefix(item.size());
    return item;
  }
  // Each pass takes one quoted run, and a quote right behind it means a doubled one. From
  // `"a""b",c` the first pass takes a and adds a quote, the second takes b, leaving `,c`. Without
  // a closing quote the item runs to the end of the text, and the two std::min calls keep the
  // offsets in range.
  while (text.starts_with('"')) {
    const size_t close = std::min(text.find('"', 1), text.size());
    item += text.substr(1, close - 1);
    text.remove_prefix(std::min(close + 1, text.size()));
    if (text.starts_with('"')) item += '"';
  }
  return item;
}

std::string DecodeText(std::string_view bytes) {
  const bool bigEndian = bytes.starts_with("\xFE\xFF");
  if (!bigEndian && !bytes.starts_with("\xFF\xFE")) {
    return std::string(bytes.substr(bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0));
  }
  const ByteSpan data = AsBytes(bytes);
  std::u16string units;
  // Starts behind the two-byte mark and ignores an odd last byte. In big-endian 00 41 the low byte
  // is at i + 1, which gives 0x41.
  for (size_t i = 2; i + 1 < data.size(); i += 2) {
    units += static_cast<char16_t>(data[i + bigEndian] | data[i + !bigEndian] << 8);
  }
  return ToUtf8(units);
}

// Makes room for newCount items where count were, with a single erase or insert. The first
// min(count, newCount) items keep their old values, so the caller has to overwrite them.
template <class T>
void ResizeRange(std::vector<T>& items, size_t index, size_t count, size_t newCount) {
  const auto first = items.begin() + index;
  if (newCount < count) {
    items.erase(first + newCount, first + count);
  } else {
    items.insert(first + count, newCount - count, T());
  }
}

}  // namespace

QZ_DESCRIBE_CLASS(TStrings) { t.Name("System.Classes.TStrings"); }
QZ_DESCRIBE_CLASS(TStringList) { t.Name("System.Classes.TStringList"); }

TStringList::TStringList(std::initializer_list<std::string_view> strings) {
  for (std::string_view text : strings) Add(text);
}

void TStrings::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TStrings*>(&source);
  if (!other) return TPersistent::Assign(source);
  // Both vectors are copied for the call before anything changes, so assigning a list to itself
  // keeps its content.
  Replace(other->FStrings, other->FObjects);
}

void TStrings::Replace(std::vector<std::string> strings, std::vector<TObject*> objects) {
  BeginUpdate();
  FStrings = std::move(strings);
  FObjects = std::move(objects);
  // Pads missing objects with null, which is how callers that pass strings alone drop the old
  // objects.
  FObjects.resize(FStrings.size());
  EndUpdate();
}

void TStrings::BeginUpdate() {
  // Runs before the count goes up, so an exception from Changing leaves no bracket open.
  if (FUpdateCount == 0) Changing();
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (--FUpdateCount == 0) Changed();
}

const std::string& TStrings::Get(int index) const {
  CheckIndex(index, FStrings.size());
  return FStrings[index];
}

int TStrings::IndexOf(std::string_view text) const {
  const auto found = std::ranges::find_if(FStrings, [&](const std::string& item) { return SameText(item, text); });
  return found == end() ? -1 : static_cast<int>(found - begin());
}

void TStrings::Put(int index, std::string_view text) {
  // Checked before BeginUpdate, since an error raised after it would leave the count up and
  // silence later announcements.
  CheckIndex(index, FStrings.size());
  BeginUpdate();
  FStrings[index] = text;
  EndUpdate();
}

int TStrings::AddObject(std::string_view text, TObject* object) {
  const int index = GetCount();
  Insert(index, text, object);
  return index;
}

void TStrings::AddStrings(const TStrings& source) {
  BeginUpdate();
  // The count is read once, so adding a list to itself ends after the original strings.
  for (int i = 0, count = source.GetCount(); i < count; ++i) AddObject(source[i], source.GetObject(i));
  EndUpdate();
}

void TStrings::Insert(int index, std::string_view text, TObject* object) {
  CheckIndex(index, FStrings.size() + 1);
  BeginUpdate();
  // The copy is made before the vector shifts or reallocates, so text may be a view of a string in
  // this list.
  FStrings.insert(begin() + index, std::string(text));
  FObjects.insert(FObjects.begin() + index, object);
  EndUpdate();
}

void TStrings::Delete(int index) {
  CheckIndex(index, FStrings.size());
  BeginUpdate();
  FStrings.erase(begin() + index);
  FObjects.erase(FObjects.begin() + index);
  EndUpdate();
}

void TStrings::Clear() {
  if (!FStrings.empty()) Replace({});
}

std::vector<std::string> TStrings::ReplaceRange(int index, int count, std::vector<std::string> strings) {
  CheckIndex(index, FStrings.size() + 1);
  // Relies on the check above to keep the subtraction from wrapping. With 5 strings and index 3,
  // count may be 0 to 2.
  CheckIndex(count, FStrings.size() - index + 1);
  BeginUpdate();
  const auto first = std::make_move_iterator(FStrings.begin() + index);
  std::vector<std::string> removed(first, first + count);
  ResizeRange(FStrings, index, count, strings.size());
  ResizeRange(FObjects, index, count, strings.size());
  std::ranges::move(strings, FStrings.begin() + index);
  // Objects of the replaced strings would otherwise stay attached to the new ones.
  std::fill_n(FObjects.begin() + index, strings.size(), nullptr);
  EndUpdate();
  return removed;
}

TObject* TStrings::GetObject(int index) const {
  CheckIndex(index, FObjects.size());
  return FObjects[index];
}

void TStrings::PutObject(int index, TObject* object) {
  CheckIndex(index, FObjects.size());
  BeginUpdate();
  FObjects[index] = object;
  EndUpdate();
}

int TStrings::IndexOfName(std::string_view name) const {
  // The first "=" must sit right behind the name: "ab" finds "AB=1" but not "abc=1".
  const auto found = std::ranges::find_if(
      FStrings, [&](const std::string& item) { return item.find('=') == name.size() && StartsText(item, name); });
  return found == end() ? -1 : static_cast<int>(found - begin());
}

std::string TStrings::GetName(int index) const {
  const size_t separator = Get(index).find('=');
  return separator == npos ? "" : FStrings[index].substr(0, separator);
}

std::string TStrings::GetValueFromIndex(int index) const {
  const size_t separator = Get(index).find('=');
  return separator == npos ? "" : FStrings[index].substr(separator + 1);
}

std::string TStrings::GetValue(std::string_view name) const {
  const int index = IndexOfName(name);
  return index < 0 ? "" : GetValueFromIndex(index);
}

void TStrings::SetValue(std::string_view name, std::string_view value) {
  const int index = IndexOfName(name);
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  // The whole string is rewritten, so the name takes the caller's spelling, while Put keeps the
  // attached object.
  const std::string text = std::string(name).append("=").append(value);
  if (index < 0) {
    Add(text);
  } else {
    Put(index, text);
  }
}

std::string TStrings::GetText() const {
  std::string text;
  for (const std::string& line : FStrings) text.append(line).append(sLineBreak);
  return text;
}

void TStrings::SetText(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto lineEnd = std::ranges::find_if(text, [](char c) { return c == '\r' || c == '\n'; });
    text.remove_prefix(lines.emplace_back(text.begin(), lineEnd).size());
    // Testing CR before LF makes CR LF one break, whereas LF CR counts as two.
    if (text.starts_with('\r')) text.remove_prefix(1);
    if (text.starts_with('\n')) text.remove_prefix(1);
  }
  Replace(std::move(lines));
}

std::string TStrings::GetCommaText() const {
  // Unquoted, a lone empty string would read back as no string at all.
  if (FStrings.size() == 1 && FStrings[0].empty()) return "\"\"";
  std::vector<std::string> items;
  for (const std::string& item : FStrings) {
    const bool quote = std::ranges::any_of(item, [](char c) { return IsSeparator(c) || c == '"'; });
    items.push_back(quote ? '"' + ReplaceAll(item, "\"", "\"\"") + '"' : item);
  }
  return Join(items, ",");
}

void TStrings::SetCommaText(std::string_view text) {
  std::vector<std::string> items;
  for (text = TrimLeft(text); !text.empty();) {
    items.push_back(TakeItem(text));
    text = TrimLeft(text);
    if (!text.starts_with(',')) continue;
    text = TrimLeft(text.substr(1));
    // A comma at the very end stands for one more, empty string: "a," gives "a" and "".
    if (text.empty()) items.emplace_back();
  }
  Replace(std::move(items));
}

// Reading and decoding finish before the list is touched, so an exception there leaves the old
// content in place.
void TStrings::LoadFromStream(TStream& source) { SetText(DecodeText(source.ReadToEnd())); }
void TStrings::LoadFromFile(std::string_view fileName) { SetText(DecodeText(ReadFile(fileName))); }
void TStrings::SaveToStream(TStream& destination) const { destination.WriteBuffer(GetText()); }
void TStrings::SaveToFile(std::string_view fileName) const { WriteFile(fileName, GetText()); }

}  // namespace qz

#pragma once

#include "xml/json/Parents.h"

namespace qz {

/// The holder of one root value. Of several objects or arrays in a text the last one stays; a text that is a simple
/// value cannot be loaded.
class TQzJSONDocument : public TQzJSONValueHolder, public virtual IQzJSONDocument {
 public:
  QZ_DECLARE_CLASS(TQzJSONDocument);

  static Ref<TQzJSONDocument> Create() { return MakeRef<TQzJSONDocument>(); }
  static Ref<TQzJSONDocument> CreateFromJSON(std::string_view json);
  static Ref<TQzJSONDocument> CreateFromJSON(const ByteString& json, TCodePage codePage);
  static Ref<TQzJSONDocument> CreateFromFile(std::string_view fileName, TFileMode mode = fmOpenRead);
  static Ref<TQzJSONDocument> CreateFromStream(TStream& stream, TCodePage codePage = cpDefault,
                                               bool isUrlFormEncoded = false);

  /// Null for an empty document, whose text is empty too.
  TQzJSONBase* GetRootValue() const { return Value(); }
  TQzJSONBase* CreateRootValue(TQzJSONDataType valueType) { return CreateValue(valueType); }

  /// Those of the root value. Without one they raise EQzJSONParseError (NoRoot).
  TQzJSONMember* FindMember(std::string_view name, bool caseInsensitive = false) const override;
  TQzJSONMember* GetMember(std::string_view name, TQzJDOCSelectOptions options = {}) override;
  TQzJSONBase* Item(int index) const override { return RequiredRoot().Item(index); }

  /// Raises EReadError when there is no such file.
  void LoadFromFile(std::string_view fileName, TFileMode mode = fmOpenRead) override;
  /// Writes UTF-8 with a byte order mark.
  void SaveToFile(std::string_view fileName, bool formatted = false) const override;
  using TQzJSONBase::SaveToStream;
  /// Only UTF-16 and cpUTF8 have a byte order mark to write.
  void SaveToStream(TStream& stream, bool formatted = false, TCodePage codePage = cpUTF8,
                    bool writeBOM = false) const override;

  std::string GetAsJSON() const override { return TQzJSONBase::GetAsJSON(); }
  std::string GetFormattedJSON() const override { return TQzJSONBase::GetFormattedJSON(); }
  void SetAsJSON(std::string_view json) override { TQzJSONBase::SetAsJSON(json); }
  void LoadFromStream(TStream& stream, TCodePage codePage = cpDefault, bool isUrlFormEncoded = false) override {
    TQzJSONBase::LoadFromStream(stream, codePage, isUrlFormEncoded);
  }
  Ref<IQzJSONBase> GetRootValueIntf() const override { return Value(); }
  Ref<IQzJSONBase> CreateRootValueIntf(TQzJSONDataType valueType) override { return CreateRootValue(valueType); }
  Ref<IQzJSONMember> FindMemberIntf(std::string_view name, bool caseInsensitive = false) const override {
    return TQzJSONBase::FindMemberIntf(name, caseInsensitive);
  }
  Ref<IQzJSONMember> GetMemberIntf(std::string_view name, TQzJDOCSelectOptions options = {}) override {
    return TQzJSONBase::GetMemberIntf(name, options);
  }
  Ref<IQzJSONArray> SelectIntf(std::string_view path, TQzJDOCSelectOptions options = {}) override {
    return TQzJSONBase::SelectIntf(path, options);
  }

 private:
  TQzJSONBase& RequiredRoot() const;
  const TQzJSONContainer* AppendUpToContainer(std::string& json) const override { return AppendValue(json); }
};

/// Reads JSON and writes it again. Beware that the overloads differ: text comes back compact, a byte string formatted.
std::string QzFormatJSON(std::string_view json);
std::string QzFormatJSON(const ByteString& json);

}  // namespace qz

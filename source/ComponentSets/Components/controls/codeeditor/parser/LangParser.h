#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Platform/rtl/Component.h"
#include "Platform/rtl/Stream.h"
#include "Platform/ui/Color.h"

namespace qz {

/// For tokenizers that reject text. Those of the suite accept everything.
QZ_EXCEPTION(EQzParser, Exception);

/// (reset, text): with `reset` the source rewinds; otherwise it stores its next chunk, or answers false at its end.
using TQzOnGetNewBuffer = Event<bool(bool, std::string&)>;
/// (token, background, text colour, style)
using TQzOnGetTokenPaintInfo = Event<std::string_view, TColor&, TColor&, TFontStyles&>;

enum class TlngToken { tUnknown, tLineBreak, tLine, tEndOfFile };

/// Cuts text into coloured tokens. This base knows no language and hands out whole lines in the window's colours.
///
/// Characters are code points and tokens are UTF-8. Lines end at a carriage return, and a NUL ends the text.
class TQzLangParser : public TComponent {
 public:
  using TComponent::TComponent;

  QZ_DECLARE_CLASS(TQzLangParser);

  virtual std::string GetLanguage() const { return "<undefined language>"; }
  /// Yields one token; false at the end of the text. `lineBreak` is set for the token that ends a line.
  virtual bool GetNextToken(std::string& token, TColor& background, TColor& textColor, TFontStyles& fontStyle,
                            bool& lineBreak);

  /// The text of an empty handler for an event of `instance`, and in `name` what it is called. Empty when the language
  /// has no handlers or the property is no event.
  virtual std::string CreateMethod(const TObject* instance, std::string_view propName, std::string& name);
  /// The handlers in the text that fit that event, each name followed by CR LF. Rewinds the input.
  virtual std::string GetSameMethods(const TObject* instance, std::string_view propName);
  /// The line of a handler, counted from 1, or -1. Rewinds the input.
  virtual int MethodLineNr(std::string_view methodName);

  /// Reads UTF-16LE text from a stream, which the parser deletes if it is made its `owner`. OnGetNewBuffer, when
  /// assigned, wins over the stream.
  void SetInputStream(TStream* stream, bool owner);
  /// Rewinds the input. The line state (InRemark, RemarkEnd, EndLines, LineKind) is left for the caller to set.
  void ResetBuffer();

  /// Past the end of the text these give NUL for ever.
  char32_t ReadChar() { return InternalReadChar(); }
  char32_t PeekChar();
  /// The character read last.
  char32_t ReadCurrChar() const { return FPushPos > 0 ? FPushBuffer[FPushPos - 1] : 0; }
  /// These make their argument the next thing read.
  void PushChar(char32_t c) { InternalPushChar(c); }
  void PushStr(std::string_view text);

  /// One more than the line feeds read so far.
  int GetLineNr() const { return FLineNr; }
  bool GetInRemark() const { return FInRemark; }
  void SetInRemark(bool value) { FInRemark = value; }
  /// What closes the comment that is open; empty when none is.
  const std::string& GetRemarkEnd() const { return FRemarkEnd; }
  void SetRemarkEnd(std::string_view value) { FRemarkEnd = value; }
  /// Whether a comment's token stops at the end of its line, so that every line break is a token.
  bool GetEndLines() const { return FEndLines; }
  void SetEndLines(bool value) { FEndLines = value; }
  /// The language's code for what is open at the end of the line just read; 0 for nothing. The editor keeps it per
  /// line, which lets it start tokenizing in the middle of a text.
  int GetLineKind() const { return FLineKind; }
  void SetLineKind(int value) { FLineKind = value; }

  TQzOnGetNewBuffer OnGetNewBuffer;
  /// May change the colours of a token. Only the Visual Basic and JavaScript tokenizers fire it.
  TQzOnGetTokenPaintInfo OnPaintInfo;

 protected:
  virtual void LoadPushBuffer();
  virtual void Reset();
  virtual char32_t InternalReadChar();
  virtual void InternalPushChar(char32_t c);
  virtual void GetPaintInfo(std::string_view token, TColor& background, TColor& textColor, TFontStyles& fontStyle);

  TlngToken InternalGetNextToken(std::string& token);

 private:
  void SetPushBuffer(std::string_view text, bool isLast);

  TStream* FInputStream = nullptr;
  std::unique_ptr<TStream> FOwnedStream;
  std::u32string FPushBuffer;
  size_t FPushPos = 0;
  int FLineNr = 1;
  bool FInRemark = false;
  std::string FRemarkEnd;
  bool FEndLines = false;
  int FLineKind = 0;
};

using TQzLangParserClass = TClass;

}  // namespace qz

#include "ipc/server/Masking.h"

#include <algorithm>
#include <vector>

#include "Platform/rtl/Text.h"
#include "network/uQzHTTPBase.h"

namespace qz {
namespace {

// How a character of the decoded text was written: as it stands, as %XX (or "+"), or with a JSON backslash, perhaps
// itself percent-encoded. Structure is only read between characters written alike.
enum TKind : uint8_t { kPlain, kPercent, kEscaped };
// For a scan that any form of a stop ends.
constexpr TKind kAnyKind = static_cast<TKind>(3);

struct TChar {
  char C;
  TKind Kind;
  size_t Begin, End;  // in the original text
};

std::vector<TChar> UrlDecoded(std::string_view text) {
  std::vector<TChar> result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
      result.push_back(
          {static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2])), kPercent, i, i + 3});
      i += 3;
    } else {
      result.push_back({text[i] == '+' ? ' ' : text[i], text[i] == '+' ? kPercent : kPlain, i, i + 1});
      ++i;
    }
  }
  return result;
}

// JSON escapes on top: "\u0073" and "\"" each become one character.
std::vector<TChar> JsonDecoded(const std::vector<TChar>& chars) {
  std::vector<TChar> result;
  result.reserve(chars.size());
  const auto hex = [&](size_t at) { return at < chars.size() ? HexDigitValue(chars[at].C) : -1; };
  for (size_t i = 0; i < chars.size();) {
    if (chars[i].C != '\\' || i + 1 == chars.size()) {
      result.push_back(chars[i++]);
    } else if (chars[i + 1].C == 'u' && hex(i + 2) >= 0 && hex(i + 3) >= 0 && hex(i + 4) >= 0 && hex(i + 5) >= 0) {
      const int code = hex(i + 2) << 12 | hex(i + 3) << 8 | hex(i + 4) << 4 | hex(i + 5);
      // Names are ASCII; anything else only has to stay inside its value.
      result.push_back({code < 128 ? static_cast<char>(code) : '?', kEscaped, chars[i].Begin, chars[i + 5].End});
      i += 6;
    } else {
      result.push_back({chars[i + 1].C, kEscaped, chars[i].Begin, chars[i + 1].End});
      i += 2;
    }
  }
  return result;
}

bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '-'; }

bool IsSecretName(const std::vector<TChar>& chars, size_t begin, size_t end) {
  std::string plain;
  for (size_t i = begin; i < end; ++i) {
    if (IsLetter(chars[i].C)) plain += LowerCase(chars[i].C);
  }
  return plain.ends_with("password") || plain.ends_with("sessionid") || plain.ends_with("authtoken") ||
         plain == "pwd" || plain == "passwd" || plain == "authorization" || plain == "opaque";
}

class TMasker {
 public:
  TMasker(std::string_view text) : FText(text), FChars(JsonDecoded(UrlDecoded(text))) {}

  std::string Run() {
    for (size_t i = 0; i < FChars.size(); ++i) {
      if (!IsNameChar(FChars[i].C) || (i > 0 && IsNameChar(FChars[i - 1].C))) continue;
      size_t end = i;
      while (end < FChars.size() && IsNameChar(FChars[end].C)) ++end;
      if (IsSecretName(FChars, i, end)) MaskValueAfter(i, end);
      i = end - 1;
    }
    MaskPathArguments();
    return Result();
  }

 private:
  bool At(size_t i, char c) const { return i < FChars.size() && FChars[i].C == c; }
  void SkipBlanks(size_t& i) const {
    while (At(i, ' ')) ++i;
  }

  // name=value, name: value, "name": "value" and <name attr="">value</
  void MaskValueAfter(size_t nameBegin, size_t i) {
    const bool element = nameBegin > 0 && (FChars[nameBegin - 1].C == '<' || FChars[nameBegin - 1].C == ':');
    if (At(i, '"')) ++i;
    SkipBlanks(i);
    if (element && i < FChars.size() && FChars[i].C != '=' && FChars[i].C != ':') {
      i = Find(i, "<>", kAnyKind);
      if (At(i, '>') && (i == 0 || FChars[i - 1].C != '/')) MaskUntil(i + 1, "<", FChars[i].Kind);
      return;
    }
    if (!At(i, '=') && !At(i, ':')) return;
    // After "=" a query item or cookie ends only at "&" or the line's end: masking the rest of a cookie is harmless,
    // and a password may well hold a ";" or "," that its client did not encode.
    const std::string_view stops = FChars[i].C == '=' ? "&\r\n" : "&,}\r\n";
    const TKind kind = FChars[i].Kind;
    ++i;
    SkipBlanks(i);
    if (At(i, '"')) {
      MaskUntil(i + 1, "\"", FChars[i].Kind);
    } else {
      MaskUntil(i, stops, kind);
    }
  }

  // Up to a stop written like the character that opened the value, or as it stands.
  void MaskUntil(size_t begin, std::string_view stops, TKind kind) {
    const size_t end = Find(begin, stops, kind);
    if (end > begin) FMasked.emplace_back(FChars[begin].Begin, end < FChars.size() ? FChars[end].Begin : FText.size());
  }

  // The first stop from `begin` on, or the end. Each kind of scan remembers its last span without a stop, so that
  // names packed into one long value ("pwd:pwd:pwd:...") do not each read it to its end again.
  size_t Find(size_t begin, std::string_view stops, TKind kind) {
    TScan* scan = nullptr;
    for (TScan& known : FScans) {
      if (known.Stops == stops && known.Kind == kind) scan = &known;
    }
    if (scan && begin >= scan->Begin && begin <= scan->End) return scan->End;
    size_t end = begin;
    while (end < FChars.size()) {
      const TChar& c = FChars[end];
      if (stops.find(c.C) != stops.npos && (kind == kAnyKind || c.Kind == kind || c.Kind == kPlain)) break;
      ++end;
    }
    if (!scan) scan = &FScans.emplace_back();
    *scan = {stops, kind, begin, end};
    return end;
  }

  // ".../Authenticate/name/password" and ".../SessionExists/name/id/flag".
  void MaskPathArguments() {
    std::string decoded;
    for (const TChar& c : FChars) decoded += c.C;
    for (const std::string_view method : {"/Authenticate/", "/SessionExists/"}) {
      const size_t at = FindText(decoded, method);
      if (at == decoded.npos) continue;
      MaskUntil(at + method.size(), "?#", kPlain);
    }
  }

  std::string Result() {
    std::ranges::sort(FMasked);
    std::string result;
    size_t copied = 0;
    for (const auto& [begin, end] : FMasked) {
      if (end <= copied) continue;
      result.append(FText.substr(copied, std::max(begin, copied) - copied)).append("***");
      copied = end;
    }
    return result.append(FText.substr(copied));
  }

  struct TScan {
    std::string_view Stops;
    TKind Kind;
    size_t Begin, End;
  };

  std::string_view FText;
  std::vector<TChar> FChars;
  std::vector<std::pair<size_t, size_t>> FMasked;
  std::vector<TScan> FScans;
};

// Whether the letters from the start of `text` begin with `word`. Digits, "-" and "_" between them are passed over, as
// they are in a name that IsSecretName reads.
bool StartsLetters(std::string_view text, std::string_view word) {
  size_t i = 0;
  for (const char letter : word) {
    while (i < text.size() && IsNameChar(text[i]) && !IsLetter(text[i])) ++i;
    if (i == text.size() || LowerCase(text[i]) != letter) return false;
    ++i;
  }
  return true;
}

// Most texts name nothing secret, and are not worth decoding: one pass looks for the start of every secret name.
// Every request's path passes through it, so it looks at a character only where a name could begin.
bool MayHoldSecrets(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest = text.substr(i);
    switch (LowerCase(text[i])) {
      case '%':
      case '\\': return true;
      case 'p':
        if (StartsLetters(rest, "pass") || StartsLetters(rest, "pwd")) return true;
        break;
      case 's':
        if (StartsLetters(rest, "session")) return true;
        break;
      case 'a':
        if (StartsLetters(rest, "auth")) return true;
        break;
      case 'o':
        if (StartsLetters(rest, "opaque")) return true;
        break;
      default: break;
    }
  }
  return false;
}

constexpr std::string_view SecretNames[] = {"password", "passwd", "pwd", "sessionid", "session-id", "session_id"};

}  // namespace

std::string QzMaskSecrets(std::string_view text) {
  if (!MayHoldSecrets(text)) return std::string(text);
  return TMasker(text).Run();
}

std::string QzMaskURL(std::string_view url) {
  std::string result(url);
  // The password of the user information.
  if (const size_t scheme = result.find("://"); scheme != result.npos) {
    const size_t end = result.find_first_of("/?#", scheme + 3);
    const size_t at = result.rfind('@', end == result.npos ? result.npos : end);
    const size_t colon = result.find(':', scheme + 3);
    if (at != result.npos && at > scheme && colon != result.npos && colon < at) {
      result.replace(colon + 1, at - colon - 1, "***");
    }
  }
  return QzMaskSecrets(result);
}

std::string QzMaskQuery(std::string_view text) {
  std::string result;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("&?", start);
    if (end == text.npos) end = text.size();
    const std::string_view item = text.substr(start, end - start);
    const size_t equals = item.find('=');
    // A value may carry a secret of its own, as a session header in JSON does.
    const std::string name = LowerCase(QzPercentDecode(ReplaceAll(item, "+", " ")));
    const bool secret =
        std::ranges::any_of(SecretNames, [&](std::string_view part) { return name.find(part) != name.npos; });
    result += secret && equals != item.npos ? std::string(item.substr(0, equals + 1)) + "***" : std::string(item);
    if (end < text.size()) result += text[end];
    start = end + 1;
  }
  return result;
}

}  // namespace qz

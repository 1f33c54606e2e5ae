/*
 * Expands the include directives of a page by recursion, working through each text from left to
 * right. Expand copies plain text to Result and hands a directive to Resolve, which turns its name
 * into a path inside the root, and then to Include, which reads that file and calls Expand on it.
 * All levels append to the one Result, so the output comes out in reading order.
 */
#include "network/server/Includes.h"

#include <filesystem>
#include <optional>

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

constexpr int MaxIncludeDepth = 16;
constexpr std::string_view Opening = "<!--#include";

struct TDirective {
  bool IsVirtual;
  std::string_view Name;
  /// The text after the directive.
  std::string_view Rest;
};

// Steps past blanks and `word`, if that is what comes next.
bool Skip(std::string_view& text, std::string_view word) {
  text = TrimLeft(text);
  if (!StartsText(text, word)) return false;
  text.remove_prefix(word.size());
  return true;
}

// Reads what follows the opening; nothing when it is only a comment that begins alike.
std::optional<TDirective> ParseDirective(std::string_view text) {
  // A failed Skip leaves the word in place, so the test for "file" still sees it.
  const bool isVirtual = Skip(text, "virtual");
  if (!(isVirtual || Skip(text, "file")) || !Skip(text, "=") || !Skip(text, "\"")) return std::nullopt;
  const std::string_view name = text.substr(0, text.find('"'));
  text.remove_prefix(name.size());
  if (!Skip(text, "\"") || !Skip(text, "-->")) return std::nullopt;
  return TDirective{isVirtual, name, text};
}

class TExpander {
 public:
  TExpander(fs::path root, const TQzOpenInclude& open) : FRoot(std::move(root)), FOpen(open) {}

  void Expand(std::string_view text, const fs::path& folder, int depth) {
    for (size_t start; (start = FindText(text, Opening)) != text.npos;) {
      const auto directive = ParseDirective(text.substr(start + Opening.size()));
      // Text that only begins like a directive is copied as it is. Moving start past the opening
      // keeps the loop from finding the same one again.
      if (!directive) start += Opening.size();
      Result += text.substr(0, start);
      text = directive ? directive->Rest : text.substr(start);
      if (directive) Include(Resolve(*directive, folder), depth + 1);
    }
    Result += text;
  }

  std::string Result;

 private:
  fs::path Resolve(const TDirective& directive, const fs::path& folder) const {
    const fs::path name = ReplaceAll(directive.Name, "\\", "/");
    const bool fromRoot = directive.IsVirtual && name.is_absolute();
    // A "file" name that begins with "/" replaces the folder here, so the check below decides on
    // it. With root /www and folder /www/a, "../b.htm" becomes /www/b.htm and passes, while
    // "../../b.htm" becomes /b.htm, which is "../b.htm" seen from the root, and is refused.
    const fs::path file = (fromRoot ? FRoot / name.relative_path() : folder / name).lexically_normal();
    const fs::path inside = file.lexically_relative(FRoot);
    if (inside.empty() || *inside.begin() == ".." || directive.Name.find('\0') != std::string_view::npos) {
      throw EInvalidOperation(Format("The included file \"%s\" lies outside the root!", directive.Name));
    }
    return file;
  }

  void Include(const fs::path& file, int depth) {
    // The page itself has depth 0, so a file that includes itself ends here at depth 17.
    if (depth > MaxIncludeDepth) throw EInvalidOperation("The includes are nested too deeply!");
    // Expand works on views of this text, which must therefore live until that call returns.
    const std::string text = FOpen(file.parent_path() / "", file.filename())->ReadToEnd();
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    Expand(std::string_view(text).substr(text.starts_with(mark) ? mark.size() : 0), file.parent_path(), depth);
  }

  const fs::path FRoot;
  const TQzOpenInclude& FOpen;
};

}  // namespace

std::string ExpandIncludes(std::string_view page, const std::string& fileName, const std::string& root,
                           const TQzOpenInclude& open) {
  const fs::path folder = fs::absolute(fileName).lexically_normal().parent_path();
  TExpander expander(root.empty() ? folder : fs::absolute(root).lexically_normal(), open);
  expander.Expand(page, folder, 0);
  return std::move(expander.Result);
}

}  // namespace qz

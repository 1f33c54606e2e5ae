/*
 * Fetches shell icons as images, either for a given path or for the program with which the current
 * user last opened files of a MIME type. The second kind takes three registry lookups: from the
 * MIME type to a file extension, from the extension to the user's recent programs, and from a
 * program to the path in its command line. That path then goes through the same icon lookup as any
 * other.
 */
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>

#include "Platform/rtl/Settings.h"
#include "Platform/ui/Strings.h"
#include "controls/vcl/uQzGraphics.h"

namespace qz::vcl {
namespace {

using enum TSettingsRoot;

// Only a quoted path is recognised in the command line.
QString ProgramOf(const ISettings& settings, std::string_view application) {
  std::string command = settings.ReadString(ClassesRoot, Format(R"(Applications\%s\shell\Open\command)", application));
  if (command.empty())
    command = settings.ReadString(ClassesRoot, Format(R"(Applications\%s\shell\edit\command)", application));
  std::string_view line = Trim(command);
  if (line.starts_with('"')) line.remove_prefix(1);
  // The text before the first remaining quote is the path: both "C:\a b\x.exe" "%1" and x.exe "%1"
  // give their program, while x.exe %1 has no quote and gives an empty result.
  const size_t quote = line.find('"');
  if (quote == line.npos) return {};
  return ToQString(Trim(line.substr(0, quote)))
      .replace("%systemroot%", qEnvironmentVariable("systemroot"), Qt::CaseInsensitive);
}

}  // namespace

QImage QzGetShellImage(std::string_view path, bool largeIcon, bool openIcon) {
  const int side = largeIcon ? 32 : 16;
  const QIcon icon = QFileIconProvider().icon(QFileInfo(ToQString(path)));
  return icon.pixmap(QSize(side, side), 1, QIcon::Normal, openIcon ? QIcon::On : QIcon::Off).toImage();
}

std::unique_ptr<TBitmap> QzCreateShellImage(std::string_view mimeType) {
  const Ref<ISettings> settings = GetSystemSettings();
  const std::string extension =
      settings->ReadString(ClassesRoot, Format(R"(MIME\Database\Content Type\%s)", mimeType), "Extension");
  const std::string openWith =
      Format(R"(Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\%s\OpenWithList)", extension);
  // One letter per program, the most recent first; each letter names a value of the same key.
  const std::string letters = settings->ReadString(CurrentUser, openWith, "MRUList");
  if (Trim(letters).empty()) return nullptr;

  QString program;
  // With "ba" the value named b is tried first, then a; a program without a usable command is
  // passed over.
  for (const char& letter : letters) {
    program = ProgramOf(*settings, settings->ReadString(CurrentUser, openWith, {&letter, 1}));
    if (!program.isEmpty()) break;
  }
  // The running application's own icon stands in when no listed program could be resolved.
  if (program.isEmpty()) program = QCoreApplication::applicationFilePath();
  return QzCreateBitmap(TIcon(QzGetShellImage(program.toStdString(), false, false)), 16, 16);
}

}  // namespace qz::vcl

/*
 * Opens addresses through the desktop's services, unless SetLinkOpener has installed another
 * opener.
 */
#include "Platform/ui/LinkOpener.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

#include "Platform/rtl/Object.h"
#include "Platform/ui/Strings.h"

namespace qz {
namespace {

class TDesktopOpener : public TInterfacedObject, public virtual ILinkOpener {
 public:
  // Qt cannot be asked in advance, so look for the launchers that it tries first.
  bool CanOpen(std::string_view scheme) const override {
    if (!QStandardPaths::findExecutable("xdg-open").isEmpty()) return true;
    // Without xdg-open, only "http" can still be answered with yes, provided that BROWSER names a
    // program that can be found.
    return scheme == "http" && !QStandardPaths::findExecutable(qEnvironmentVariable("BROWSER")).isEmpty();
  }

  void Open(std::string_view address) override {
    const QUrl url(ToQString(address));
    // A malformed address raises a different exception from a program that does not start.
    if (!url.isValid()) throw EArgumentException(url.errorString().toStdString());
    if (!QDesktopServices::openUrl(url)) throw EInvalidOperation("No program could be started for this address");
  }
};

// Null means the default, which GetLinkOpener creates on the next request and then keeps.
Ref<ILinkOpener> installed;

}  // namespace

Ref<ILinkOpener> GetLinkOpener() {
  if (!installed) installed = MakeRef<TDesktopOpener>();
  return installed;
}

void SetLinkOpener(Ref<ILinkOpener> opener) { installed = std::move(opener); }

}  // namespace qz

/*
 * Reports exceptions that reach the edge of the application, to OnApplicationException if it has a
 * handler and in an error box otherwise.
 */
#include "Platform/ui/Guard.h"

#include <QtGlobal>

#include "Platform/rtl/Exception.h"
#include "Platform/ui/Application.h"
#include "Platform/ui/MessageBox.h"

namespace qz {

Event<const std::exception&> OnApplicationException;

namespace {

// Whatever the handler or the box throws ends in the log, because an exception leaving a noexcept
// function would end the process.
void Report(const std::exception& error) noexcept {
  try {
    if (OnApplicationException) return OnApplicationException(error);
    ShowMessageBox({.Text = error.what(), .Caption = GetApplicationTitle(), .Icon = TMessageIcon::Error});
  } catch (...) {
    qCritical("An error could not be reported: %s", error.what());
  }
}

}  // namespace

void HandleApplicationException() noexcept {
  try {
    // Rethrows the current exception to sort it by type. Outside a catch block there is none, and
    // this would terminate the process.
    throw;
  } catch (const EAbort&) {
  } catch (const std::exception& error) {
    Report(error);
  } catch (...) {
    Report(Exception("Unknown exception"));
  }
}

}  // namespace qz

/*
 * Lets an object tell its registered listeners that it is being destroyed, with a mutex guarding
 * the list, and supplies the failing end of Assign.
 */
#include "common/uQzObject.h"

#include <algorithm>

#include "Platform/rtl/Rtti.h"

namespace qz {

QZ_DESCRIBE_CLASS(TQzObject) { t.Name("uQzObject.TQzObject"); }
QZ_DESCRIBE_CLASS(TQzObjectEx) { t.Name("uQzObject.TQzObjectEx"); }
QZ_DESCRIBE_CLASS(TQzComponent) { t.Name("uQzObject.TQzComponent"); }

TQzObjectEx::~TQzObjectEx() {
  std::unique_lock lock(FListenersLock);
  // The last listener added is told first. Each leaves the list before its call, and the list is
  // looked at afresh afterwards, so a listener removed meanwhile is not called.
  while (!FListeners.empty()) {
    IQzObjectFreeNotificationEvent* listener = FListeners.back();
    FListeners.pop_back();
    lock.unlock();  // The listener may remove itself or others.
    listener->OnObjectDestroyed(this);
    lock.lock();
  }
}

void TQzObjectEx::AssignTo(TQzObjectEx& destination) const {
  throw EConvertError(Format("Cannot assign a %s to a %s", ClassName(), destination.ClassName()));
}

void TQzObjectEx::AddFreeNotification(IQzObjectFreeNotificationEvent* listener) {
  const std::lock_guard lock(FListenersLock);
  // A listener added twice is held once, so one removal is enough.
  if (std::ranges::count(FListeners, listener) == 0) FListeners.push_back(listener);
}

void TQzObjectEx::RemoveFreeNotification(IQzObjectFreeNotificationEvent* listener) {
  const std::lock_guard lock(FListenersLock);
  std::erase(FListeners, listener);
}

}  // namespace qz

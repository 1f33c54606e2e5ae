/*
 * Keeps one process-wide function pointer in an atomic, so one thread may set it while another
 * reads it.
 */
#include "common/uQzMsgBoxHook.h"

#include <atomic>

namespace qz {
namespace {

constinit std::atomic<TQzMsgBoxYesNo> hook = nullptr;

}  // namespace

void SetQzMsgBoxYesNo(TQzMsgBoxYesNo ask) { hook = ask; }

TQzMsgBoxYesNo GetQzMsgBoxYesNo() { return hook; }

}  // namespace qz

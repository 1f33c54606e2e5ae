/*
 * Sends a command over TCP and collects the answer up to a terminator. SendCmd connects when
 * needed and sends; ReadAnswer gathers bytes in FUnread, where those past the terminator wait for
 * the next call.
 */
#include "network/uQzTCPClient.h"

#include <algorithm>

namespace qz {
namespace {

constexpr size_t MaxAnswerSize = 16 * 1024 * 1024;

}  // namespace

void TQzTCPClient::SetActive(bool value) {
  if (value && GetActive()) return;
  // Bytes left from the old connection must not reach a new one, so both go together.
  FSocket.Close();
  FUnread.clear();
  if (value) FSocket.ConnectTcp(FHost, FPort, FTimeOut);
}

std::string TQzTCPClient::SendCmd(std::string_view text, char terminator) {
  try {
    SetActive(true);
    FSocket.Send(text, FTimeOut);
    return ReadAnswer(terminator);
  } catch (const EQzSocketError&) {
    SetActive(false);  // A late answer must not pass for the next command's.
    throw;
  }
}

std::string TQzTCPClient::ReadAnswer(char terminator) {
  const int64_t deadline = GetTickCount64() + FTimeOut;
  size_t end = FUnread.find(terminator);
  while (end == FUnread.npos) {
    if (FUnread.size() > MaxAnswerSize) throw EQzSocketError("The answer is too long!");
    const std::string bytes = FSocket.Receive(static_cast<int>(std::max<int64_t>(0, deadline - GetTickCount64())));
    if (bytes.empty() && FUnread.empty()) throw EQzSocketError("The connection was closed without an answer!");
    if (bytes.empty()) return std::exchange(FUnread, {});
    FUnread += bytes;
    // Only the new bytes are searched, as the earlier ones are known to hold no terminator.
    end = FUnread.find(terminator, FUnread.size() - bytes.size());
  }
  std::string answer = FUnread.substr(0, end);
  FUnread.erase(0, end + 1);
  return answer;
}

}  // namespace qz

// A log viewer for the tests: it listens on the viewer's pipe, announces itself and prints every frame that it gets,
// "frame " and the text, until it has the number of frames that its argument says. It prints "connection" for each
// peer and "bad" for anything that is not a whole data frame.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ipc/uQzIPCLogAppenders.h"

namespace {

uint32_t LittleEndian(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const long wanted = argc > 1 ? std::atol(argv[1]) : 1;
  const std::string path = qz::QzPipePath(qz::cQzLogViewerId);
  unlink(path.c_str());
  sockaddr_un address{.sun_family = AF_UNIX};
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0) {
    std::printf("bad listener\n");
    return 1;
  }
  const int announcement = open(qz::QzLogViewerStartedFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  close(announcement);
  std::printf("listening\n");
  std::fflush(stdout);

  std::vector<pollfd> sources = {{.fd = listener, .events = POLLIN}};
  std::vector<std::string> input = {""};
  for (long frames = 0; frames < wanted;) {
    if (poll(sources.data(), sources.size(), 60'000) <= 0) {
      std::printf("bad silence\n");
      return 2;
    }
    if (sources[0].revents) {
      sources.push_back({.fd = accept(listener, nullptr, nullptr), .events = POLLIN});
      input.emplace_back();
      std::printf("connection\n");
    }
    for (size_t i = 1; i < sources.size(); ++i) {
      if (!sources[i].revents) continue;
      char buffer[65536];
      const ssize_t count = read(sources[i].fd, buffer, sizeof buffer);
      if (count <= 0) {
        close(sources[i].fd);
        sources[i].fd = -1;
        continue;
      }
      std::string& bytes = input[i];
      bytes.append(buffer, count);
      while (bytes.size() >= 10 && bytes.size() >= 10 + LittleEndian(bytes, 6)) {
        if (LittleEndian(bytes, 0) != 0x00FFFF00 || bytes[4] != 5 || bytes[5] != 2) {
          std::printf("bad frame\n");
          return 1;
        }
        const size_t length = LittleEndian(bytes, 6);
        std::printf("frame %s\n", bytes.substr(10, length).c_str());
        bytes.erase(0, 10 + length);
        ++frames;
      }
    }
    std::fflush(stdout);
  }
  unlink(path.c_str());
  return 0;
}

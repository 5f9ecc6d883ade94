/*
 * Fetches sway's window tree over its IPC socket and searches the JSON for the focused window or
 * for a visible window of a process. SwayGetTree makes one blocking exchange on a connection of
 * its own and returns the text; the searches work on such text alone and need no connection.
 */
#include "screen/wayland/SwayTree.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstring>

namespace {

// Depth first through tiled and floating children; sets found to the focused node.
bool FindFocused(const QJsonObject& node, QJsonObject& found) {
  if (node.value("focused").toBool()) {
    found = node;
    return true;
  }
  for (const char* children : {"nodes", "floating_nodes"})
    for (const QJsonValue& child : node.value(children).toArray())
      if (FindFocused(child.toObject(), found)) return true;
  return false;
}

// Both conditions must hold on the same node, so a window of the process that the tree marks as
// not visible does not count.
bool ShowsWindowOf(const QJsonObject& node, long long pid) {
  if (node.value("pid").toInteger() == pid && node.value("visible").toBool()) return true;
  for (const char* children : {"nodes", "floating_nodes"})
    for (const QJsonValue& child : node.value(children).toArray())
      if (ShowsWindowOf(child.toObject(), pid)) return true;
  return false;
}

// A stream socket may take fewer bytes than offered, so the rest goes out in further rounds.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Here a zero from read means the other side closed before size bytes came, which counts as
// failure.
bool ReadAll(int fd, char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = read(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

std::optional<SwayFocus> FocusedWindowInTree(const std::string& json) {
  const QJsonDocument tree = QJsonDocument::fromJson(QByteArray::fromStdString(json));
  QJsonObject node;
  if (!tree.isObject() || !FindFocused(tree.object(), node)) return std::nullopt;
  // Outputs and workspaces take the focus when they hold no window.
  const QString type = node.value("type").toString();
  if (type != "con" && type != "floating_con") return std::nullopt;
  const QJsonObject r = node.value("rect").toObject();
  const int32_t x = r.value("x").toInt(), y = r.value("y").toInt();
  const int32_t w = r.value("width").toInt(), h = r.value("height").toInt();
  if (w <= 0 || h <= 0) return std::nullopt;
  // Turns position and size into edges: x 100, y 50, width 800 and height 600 give {100, 50, 900,
  // 650}.
  return SwayFocus{{x, y, x + w, y + h}, node.value("pid").toInteger()};
}

bool TreeShowsWindowOf(const std::string& json, long long pid) {
  const QJsonDocument tree = QJsonDocument::fromJson(QByteArray::fromStdString(json));
  return tree.isObject() && ShowsWindowOf(tree.object(), pid);
}

std::optional<std::string> SwayGetTree(const std::string& socketPath) {
  sockaddr_un address{};
  // The path must be shorter than sun_path, so that a zero byte of the cleared address still ends
  // it.
  if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  // Closes the socket on each return below.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return std::nullopt;
  // The i3 IPC message: magic, payload length and message type in the machine's byte order.
  constexpr uint32_t kGetTree = 4;
  // Six bytes of magic and two four-byte numbers. The numbers are copied with memcpy because
  // offset 6 is not aligned for uint32_t.
  char header[14];
  std::memcpy(header, "i3-ipc", 6);
  const uint32_t request[2] = {0, kGetTree};
  std::memcpy(header + 6, request, sizeof request);
  if (!WriteAll(fd, header, sizeof header)) return std::nullopt;
  char reply[14];
  if (!ReadAll(fd, reply, sizeof reply) || std::memcmp(reply, "i3-ipc", 6) != 0)
    return std::nullopt;
  uint32_t fields[2];
  std::memcpy(fields, reply + 6, sizeof fields);
  // Checked before the string is allocated, since the length comes from the other side: a reply of
  // another type or above 64 MiB is refused.
  if (fields[1] != kGetTree || fields[0] > (64u << 20)) return std::nullopt;
  std::string json(fields[0], '\0');
  if (!ReadAll(fd, json.data(), json.size())) return std::nullopt;
  return json;
}

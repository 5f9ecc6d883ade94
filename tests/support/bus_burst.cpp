// SPDX-License-Identifier: GPL-3.0-or-later
// Sends COUNT calls of METHOD with one string ARGUMENT to the program on the session bus at once,
// without waiting between them, then waits for every answer; prints how many were answered.
//   bus_burst COUNT METHOD ARGUMENT
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: bus_burst COUNT METHOD ARGUMENT\n");
    return 2;
  }
  const int count = QString(argv[1]).toInt();
  QDBusConnection bus = QDBusConnection::sessionBus();
  std::vector<QDBusPendingCall> calls;
  for (int i = 0; i < count; ++i) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.example.Tolvane", "/org/example/Tolvane", "org.example.Tolvane", argv[2]);
    call << QString(argv[3]);
    calls.push_back(bus.asyncCall(call, 20000));
  }
  int answered = 0;
  for (QDBusPendingCall& call : calls) {
    call.waitForFinished();
    if (!call.isError()) ++answered;
  }
  std::printf("%d\n", answered);
  return answered == count ? 0 : 1;
}

#pragma once
// Where the program is found on the session bus.
#include <string>

struct TBusAddress {
  std::string Service;    // the well-known name
  std::string Path;       // the object
  std::string Interface;  // the interface of its method
};

// The address of a program named by its reverse-DNS id: the name and the interface are the id,
// the object is the id with dots turned into slashes (org.example.App: /org/example/App).
TBusAddress BusAddressOf(const std::string& id);

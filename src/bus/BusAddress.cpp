/*
 * Derives service, object path and interface from one id string.
 */
#include "bus/BusAddress.h"

#include <algorithm>

TBusAddress BusAddressOf(const std::string& id) {
  std::string path = "/" + id;
  std::replace(path.begin(), path.end(), '.', '/');
  return {id, path, id};
}

#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Replaces the file at Path with Bytes so that a failure at any point leaves the old file whole:
// the bytes go to a temporary file in the same folder, which is then renamed over the target.
// Returns false (and leaves nothing behind) when the file cannot be written.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);

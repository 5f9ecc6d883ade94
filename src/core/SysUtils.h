#pragma once
#include <cstdint>
#include <string>

// Text is UTF-8 throughout. File names use "/" between folders.

// Extension: from the last "." after the last "/", the dot included; empty when there is none.
std::string ExtractFileExt(const std::string& fileName);
// Everything after the last "/".
std::string ExtractFileName(const std::string& fileName);
// Everything up to and including the last "/".
std::string ExtractFilePath(const std::string& fileName);
// Cuts off the old extension, if any, and appends the new one.
std::string ChangeFileExt(const std::string& fileName, const std::string& extension);
// Lower-cases Latin and Cyrillic letters; other bytes stay as they are.
std::string AnsiLowerCase(const std::string& text);

/*
 * Looks up a message by its key in the chosen language, falls back to the English text built into
 * the program, and fills in the arguments. SetMessageLanguage replaces the whole table, and later
 * calls to MessageText use the new one.
 */
#include "core/MessageTexts.h"

#include <utility>

namespace {

std::map<std::string, std::string>& ChosenTexts() {
  static std::map<std::string, std::string> texts;
  return texts;
}

std::string Fill(const std::string& pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      char next = pattern[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (next >= '1' && next <= '9') {
        size_t index = static_cast<size_t>(next - '1');
        // A placeholder without an argument vanishes. Inserted arguments are not scanned again, so
        // a file name holding "%1" stays as it is. Only one digit is read: "%10" is argument 1
        // followed by "0".
        if (index < args.size()) out += args[index];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace

const std::vector<TMessageText>& AllMessageTexts() {
  static const std::vector<TMessageText> all = {
#define TOLVANE_MESSAGE(name, english) Msg::name,
#include "core/MessageList.h"
#undef TOLVANE_MESSAGE
  };
  return all;
}

void SetMessageLanguage(std::map<std::string, std::string> texts) {
  ChosenTexts() = std::move(texts);
}

std::string MessageText(const TMessageText& message, const std::vector<std::string>& args) {
  const auto& chosen = ChosenTexts();
  auto it = chosen.find(message.key);
  return Fill(it == chosen.end() ? std::string(message.english) : it->second, args);
}

std::string EnglishMessageText(const TMessageText& message, const std::vector<std::string>& args) {
  return Fill(message.english, args);
}

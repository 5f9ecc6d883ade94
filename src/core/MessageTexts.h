#pragma once
#include <map>
#include <string>
#include <vector>

// The program's own texts outside its windows' captions (error and information boxes), in the
// language the user chose. Level 0 raises them without knowing the language; the text is made
// when it is shown.
struct TMessageText {
  const char* key;
  const char* english;
};

namespace Msg {
#define TOLVANE_MESSAGE(name, english) inline constexpr TMessageText name{#name, english};
#include "core/MessageList.h"
#undef TOLVANE_MESSAGE
}  // namespace Msg

// Every message, in the order of MessageList.h.
const std::vector<TMessageText>& AllMessageTexts();

// The chosen language's texts by key; a key it lacks keeps its English text. Empty: English.
void SetMessageLanguage(std::map<std::string, std::string> texts);

// The message in the chosen language with "%1".."%9" replaced by the arguments ("%%" is "%").
std::string MessageText(const TMessageText& message, const std::vector<std::string>& args = {});

// The same in English, whatever the chosen language (logs, standard error).
std::string EnglishMessageText(const TMessageText& message,
                               const std::vector<std::string>& args = {});

#pragma once
#include <string>

// The toolkit's own texts (file and print dialogs, standard buttons, the context menus of text
// fields) follow the program's language: Qt's translation for the locale ("ru") is installed on the
// application, replacing the one before; an empty locale removes it, leaving Qt's own English.
// False when Qt has no translation for the locale here (its texts then stay English).
bool SetToolkitLanguage(const std::string& locale);

// SPDX-License-Identifier: GPL-3.0-or-later
// Language handlers of the main window: the texts of a language file applied to its parts.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/About.h"
#include "app/Commands.h"
#include "app/MainWindow.h"
#include "app/WindowTexts.h"
#include "capture/Region.h"
#include "localisation/Language.h"
#include "widgets/ToolkitLanguage.h"

namespace {

struct TText {
  std::string key;
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;
};

// Every text a language file replaces, in reading order, reached on form. Without a form only
// the keys are of use.
std::vector<TText> WindowTexts(TForm1* form) {
  std::vector<TText> texts;
  auto add = [&texts](std::string key, auto get, auto set) {
    texts.push_back({std::move(key), std::move(get), std::move(set)});
  };
  add(
      "Form Caption", [form] { return form->Caption(); },
      [form](const std::string& v) { form->SetCaption(v); });
  add(
      "OpenPictureDialog1->Filter", [form] { return form->OpenPictureDialog1.Filter; },
      [form](const std::string& v) { form->OpenPictureDialog1.Filter = v; });
  add(
      "SavePictureDialog1->Filter", [form] { return form->SavePictureDialog1.Filter; },
      [form](const std::string& v) { form->SavePictureDialog1.Filter = v; });
  // A text of the object at(form) gives, through its getter and setter.
  auto property = [&add](std::string key, auto at, auto get, auto set) {
    add(
        std::move(key), [at, get] { return (at().*get)(); },
        [at, set](const std::string& v) { (at().*set)(v); });
  };
  // A command that shows an action takes its texts from the action, which passes them on to its
  // item and tool button.
  for (const TCommand& c : MainWindowCommands()) {
    if (c.kind == TCommand::TKind::Separator) continue;
    const std::string name = c.name;
    if (c.action) {
      auto action = [form, &c]() -> TAction& { return form->*c.action; };
      property(name + "->Caption", action, &TAction::Caption, &TAction::SetCaption);
      property(name + "->Hint", action, &TAction::Hint, &TAction::SetHint);
      continue;
    }
    auto item = [form, &c]() -> TMenuItem& { return *(form->*c.item); };
    property(name + "->Caption", item, &TMenuItem::Caption, &TMenuItem::SetCaption);
    if (c.hint) property(name + "->Hint", item, &TMenuItem::Hint, &TMenuItem::SetHint);
  }
  // The mark-up bar keeps its texts itself.
  for (const std::string& key : TMarkBar::TextKeys())
    add(
        key, [form, key] { return form->MarkBar->Text(key); },
        [form, key](const std::string& v) { form->MarkBar->SetText(key, v); });
  // The About box may not exist yet during start-up: its texts then wait until it is made.
  auto about = [&add, form](const char* key, std::string TForm1::*pending, const char* designed,
                            auto get, auto set) {
    add(
        key,
        [=] {
          if (AboutBox) return (AboutBox->*get)();
          const std::string& waiting = form->*pending;
          return waiting.empty() ? std::string(designed) : waiting;
        },
        [=](const std::string& v) {
          if (AboutBox)
            (AboutBox->*set)(v);
          else
            form->*pending = v;
        });
  };
  about("AboutBox->Caption", &TForm1::PendingAboutCaption, "About Program", &TAboutBox::Caption,
        &TAboutBox::SetCaption);
  about("About->Caption", &TForm1::PendingAboutLine, "takes a screen snapshot",
        &TAboutBox::AboutLine, &TAboutBox::SetAboutLine);
  // The Resize dialog is made anew for each use: its texts wait in the main window.
  for (const auto& [key, text] : TResizeTexts::Keys())
    add(
        key, [form, text] { return form->ResizeTexts.*text; },
        [form, text](const std::string& v) { form->ResizeTexts.*text = v; });
  add(
      "FormRegion->Hint",
      [form] {
        return form->RegionHint.empty() ? std::string(RegionUnit::kHint) : form->RegionHint;
      },
      [form](const std::string& v) { form->RegionHint = v; });
  return texts;
}

// Reads and writes the window's texts by their language-file keys.
class FormTexts : public ILanguageTarget {
 public:
  explicit FormTexts(TForm1& form) {
    for (TText& text : WindowTexts(&form)) texts_.emplace(text.key, std::move(text));
  }

  std::string Text(const std::string& key) override { return texts_.at(key).get(); }
  void SetText(const std::string& key, const std::string& value) override {
    texts_.at(key).set(value);
  }

 private:
  std::map<std::string, TText> texts_;
};

// The toolkit's texts in the language of the file; English is the toolkit's own.
std::string ToolkitLocale(const std::string& fileName) {
  return fileName == "russian.ini" ? "ru" : "";
}

}  // namespace

const std::vector<std::string>& LanguageKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> all;
    for (const TText& text : WindowTexts(nullptr)) all.push_back(text.key);
    return all;
  }();
  return keys;
}

void TForm1::LoadLanguage(const std::string& fileName) {
  MLangEnglish->SetChecked(false);
  MLangRussian->SetChecked(false);
  if (fileName == "english.ini") MLangEnglish->SetChecked(true);
  if (fileName == "russian.ini") MLangRussian->SetChecked(true);
  // Without Qt's translations the dialogs stay English; the program's own texts still change.
  SetToolkitLanguage(ToolkitLocale(fileName));
  FormTexts texts(*this);
  const std::string path = LanguageFilePath(fileName);
  ApplyLanguageFile(path, LanguageKeys(), texts);
  ApplyMessageTexts(path);
}

void TForm1::MLangEnglishClick() {
  LoadLanguage("english.ini");
}

void TForm1::MLangRussianClick() {
  LoadLanguage("russian.ini");
}

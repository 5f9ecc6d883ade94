// SPDX-License-Identifier: GPL-3.0-or-later
// Language handlers of the main window: the texts of a language file applied to its parts.
#include <functional>
#include <map>

#include "app/About.h"
#include "app/MainWindow.h"
#include "localisation/Language.h"
#include "widgets/ToolkitLanguage.h"

namespace {

// Reads and writes the window's texts by their language-file keys.
class FormTexts : public ILanguageTarget {
 public:
  explicit FormTexts(TForm1& form) {
    auto action = [this](TAction& a) {
      texts_[a.Name + "->Caption"] = {[&a] { return a.Caption(); },
                                      [&a](const std::string& v) { a.SetCaption(v); }};
      texts_[a.Name + "->Hint"] = {[&a] { return a.Hint(); },
                                   [&a](const std::string& v) { a.SetHint(v); }};
    };
    for (TAction* a :
         {&form.AOpen, &form.ASave, &form.ASaveAs, &form.APrint, &form.APrintSetup, &form.AExit,
          &form.AContents, &form.AAbout, &form.AUndo, &form.ACut, &form.ACopy, &form.APaste})
      action(*a);
    auto caption = [this](TMenuItem& m) {
      texts_[m.Name + "->Caption"] = {[&m] { return m.Caption(); },
                                      [&m](const std::string& v) { m.SetCaption(v); }};
    };
    auto hint = [this](TMenuItem& m) {
      texts_[m.Name + "->Hint"] = {[&m] { return m.Hint(); },
                                   [&m](const std::string& v) { m.SetHint(v); }};
    };
    for (auto* m : {form.File1.get(),
                    form.Edit1.get(),
                    form.Capture.get(),
                    form.MenuResize.get(),
                    form.Image.get(),
                    form.Rotate1.get(),
                    form.RotateHorisontally1.get(),
                    form.RotateVertically1.get(),
                    form.Rotate90CW1.get(),
                    form.Rotate90CCW1.get(),
                    form.MirrorX1.get(),
                    form.MirrorY1.get(),
                    form.MirrorXY1.get(),
                    form.Color1.get(),
                    form.RemoveColor.get(),
                    form.BlackWhite.get(),
                    form.InvertColor.get(),
                    form.ExtraColor.get(),
                    form.RedMask.get(),
                    form.GreenMask.get(),
                    form.BlueMask.get(),
                    form.AddBrightness.get(),
                    form.AddDarkness.get(),
                    form.Blur1.get(),
                    form.Sharpen1.get(),
                    form.Pixelize1.get(),
                    form.AddNoise.get(),
                    form.Help1.get(),
                    form.Language.get(),
                    form.MLangEnglish.get(),
                    form.MLangRussian.get()})
      caption(*m);
    for (auto* m : {form.MenuCaptureFullScreen.get(), form.MenuCaptureActiveWindow.get(),
                    form.MenuCaptureRegion.get(), form.MenuCaptureAllScreens.get()}) {
      caption(*m);
      hint(*m);
    }
    texts_["Form Caption"] = {[&form] { return form.Caption(); },
                              [&form](const std::string& v) { form.SetCaption(v); }};
    texts_["OpenPictureDialog1->Filter"] = {
        [&form] { return form.OpenPictureDialog1.Filter; },
        [&form](const std::string& v) { form.OpenPictureDialog1.Filter = v; }};
    texts_["SavePictureDialog1->Filter"] = {
        [&form] { return form.SavePictureDialog1.Filter; },
        [&form](const std::string& v) { form.SavePictureDialog1.Filter = v; }};
    // The About box may not exist yet during start-up: its caption then waits until it is made.
    texts_["AboutBox->Caption"] = {[&form] {
                                     if (AboutBox) return AboutBox->Caption();
                                     return form.PendingAboutCaption.empty()
                                                ? std::string("About Program")
                                                : form.PendingAboutCaption;
                                   },
                                   [&form](const std::string& v) {
                                     if (AboutBox)
                                       AboutBox->SetCaption(v);
                                     else
                                       form.PendingAboutCaption = v;
                                   }};
    texts_["About->Caption"] = {[&form] {
                                  if (AboutBox) return AboutBox->AboutLine();
                                  return form.PendingAboutLine.empty()
                                             ? std::string("takes a screen snapshot")
                                             : form.PendingAboutLine;
                                },
                                [&form](const std::string& v) {
                                  if (AboutBox)
                                    AboutBox->SetAboutLine(v);
                                  else
                                    form.PendingAboutLine = v;
                                }};
    // The Resize dialog is made anew for each use: its texts wait in the main window.
    for (const auto& [key, text] : TResizeTexts::Keys())
      texts_[key] = {[&form, text] { return form.ResizeTexts.*text; },
                     [&form, text](const std::string& v) { form.ResizeTexts.*text = v; }};
  }

  std::string Text(const std::string& key) override {
    auto it = texts_.find(key);
    return it == texts_.end() ? std::string() : it->second.get();
  }
  void SetText(const std::string& key, const std::string& value) override {
    auto it = texts_.find(key);
    if (it != texts_.end()) it->second.set(value);
  }

 private:
  struct Property {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
  };
  std::map<std::string, Property> texts_;
};

// The toolkit's texts in the language of the file; English is the toolkit's own.
std::string ToolkitLocale(const std::string& fileName) {
  return fileName == "russian.ini" ? "ru" : "";
}

}  // namespace

void TForm1::LoadLanguage(const std::string& fileName) {
  MLangEnglish->SetChecked(false);
  MLangRussian->SetChecked(false);
  if (fileName == "english.ini") MLangEnglish->SetChecked(true);
  if (fileName == "russian.ini") MLangRussian->SetChecked(true);
  // Without Qt's translations the dialogs stay English; the program's own texts still change.
  SetToolkitLanguage(ToolkitLocale(fileName));
  FormTexts texts(*this);
  const std::string path = LanguageFilePath(fileName);
  ApplyLanguageFile(path, texts);
  ApplyMessageTexts(path);
}

void TForm1::MLangEnglishClick() {
  LoadLanguage("english.ini");
}

void TForm1::MLangRussianClick() {
  LoadLanguage("russian.ini");
}

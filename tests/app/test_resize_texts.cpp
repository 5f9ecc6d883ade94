// SPDX-License-Identifier: GPL-3.0-or-later
// The Resize dialog and the About box's line in the language of the program: every text from the
// language file, and every text shown whole, with no control over another.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <filesystem>
#include <string>
#include <vector>

#include "app/About.h"
#include "files/IniFiles.h"
#include "localisation/Language.h"
#include "support/FormFixture.h"
#include "transform/ResizeImage.h"

namespace fs = std::filesystem;

namespace {

std::string LanguageText(const std::string& file, const std::string& key) {
  return TIniFile(std::string(TOLVANE_SOURCE_DIR) + "/language/" + file)
      .ReadString("Interface", key, "<missing>");
}

// The main window with the repository's language files below the current folder.
class LanguageFormTest : public testing_support::FormTest,
                         public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    oldCwd = fs::current_path();
    fs::current_path(TOLVANE_SOURCE_DIR);
    FormTest::SetUp();
    form->LoadLanguage(GetParam());
  }
  void TearDown() override {
    TFormResize::ModalHook = nullptr;
    FormTest::TearDown();
    fs::current_path(oldCwd);
  }

  // Opens the Resize dialog from the menu on a picture of this size and lets check() look at it.
  void WithDialog(int width, int height, const std::function<void(TFormResize&)>& check) {
    ShowWithCommands(testing_support::PatternBitmap(width, height, 1));
    TFormResize::ModalHook = [&](TFormResize& d) {
      check(d);
      return false;
    };
    form->MenuResize->Click();
  }

  std::string Text(const std::string& key) const { return LanguageText(GetParam(), key); }

  fs::path oldCwd;
};

// Types a text into a field as the user would, with the field focused.
void Type(QLineEdit* edit, const char* text) {
  edit->setFocus(Qt::MouseFocusReason);
  edit->setText(text);
}

// Every text of the dialog is shown whole and no visible control covers another.
void ExpectLaidOut(TFormResize& d, const std::string& when) {
  QApplication::processEvents();
  const QRect inside = d.rect();
  std::vector<QWidget*> controls;
  for (QWidget* w : d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isVisible()) controls.push_back(w);
  ASSERT_GE(controls.size(), 13u) << when;
  for (QWidget* w : controls) {
    const std::string name = w->objectName().toStdString() + " " + when;
    EXPECT_TRUE(inside.contains(w->geometry())) << name << " lies outside the dialog";
    // A control smaller than it asks for cuts its text.
    EXPECT_GE(w->width(), w->sizeHint().width()) << name << " cut";
    EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name << " cut";
    for (QWidget* other : controls) {
      if (other == w) continue;
      EXPECT_FALSE(w->geometry().intersects(other->geometry()))
          << name << " covers " << other->objectName().toStdString();
    }
  }
  for (QLabel* label : {d.LabelPercent, d.LabelWidth, d.LabelHeight}) {
    const QRect text = label->contentsRect();
    EXPECT_GE(text.width(), label->fontMetrics().horizontalAdvance(label->text()))
        << label->objectName().toStdString() << " " << when;
    EXPECT_LE(label->geometry().right(), label->buddy()->geometry().left())
        << label->objectName().toStdString() << " runs into its field " << when;
  }
}

TEST_P(LanguageFormTest, ResizeDialogShowsTheLanguageFilesTexts) {
  const std::string file = GetParam();
  const TResizeTexts english;
  WithDialog(400, 260, [&](TFormResize& d) {
    const std::pair<std::string, std::string> shown[] = {
        {"FormResize->Caption", d.windowTitle().toStdString()},
        {"LabelPercent->Caption", d.LabelPercent->text().toStdString()},
        {"LabelWidth->Caption", d.LabelWidth->text().toStdString()},
        {"LabelHeight->Caption", d.LabelHeight->text().toStdString()},
        {"CheckBoxKeepAspect->Caption", d.CheckBoxKeepAspect->text().toStdString()},
        {"CheckBoxSmooth->Caption", d.CheckBoxSmooth->text().toStdString()},
        {"ButtonOK->Caption", d.ButtonOK->text().toStdString()},
        {"ButtonCancel->Caption", d.ButtonCancel->text().toStdString()},
        {"ButtonDefault->Caption", d.ButtonDefault->text().toStdString()},
    };
    for (const auto& [key, text] : shown) EXPECT_EQ(text, Text(key)) << key;
    ExpectLaidOut(d, "at opening in " + file);

    // Each reason the dialog can give, as its line and its field's tool tip say it.
    struct Reason {
      QLineEdit* field;
      const char* typed;
      bool keepAspect;
      std::string key;
      std::string number;  // what "%s" stands for
    } reasons[] = {
        {d.EditWidth, "12a", true, "FormResize->NotWholeNumber", ""},
        {d.EditPercent, "abc", true, "FormResize->NotNumber", ""},
        {d.EditPercent, "0", true, "FormResize->PercentOutOfRange", ""},
        {d.EditHeight, "0", false, "FormResize->SizeTooSmall", ""},
        {d.EditWidth, "4001", true, "FormResize->SizeBeyondAspect", "4000"},
        {d.EditWidth, "65536", false, "FormResize->PictureTooLarge", ""},
    };
    for (const auto& r : reasons) {
      d.ButtonDefault->setFocus();
      d.ButtonDefault->click();
      if (d.CheckBoxKeepAspect->isChecked() != r.keepAspect) d.CheckBoxKeepAspect->click();
      Type(r.field, r.typed);
      std::string expected = Text(r.key);
      if (auto at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, r.number);
      EXPECT_EQ(d.LabelReason->text().toStdString(), expected) << r.key;
      EXPECT_EQ(r.field->toolTip().toStdString(), expected) << r.key;
      ExpectLaidOut(d, "saying " + r.key + " in " + file);
    }
    // Each key of the dialog is one of the language file's.
    for (const auto& [key, member] : TResizeTexts::Keys()) {
      EXPECT_EQ(d.Texts().*member, Text(key)) << key;
      if (file == "russian.ini") {
        EXPECT_NE(d.Texts().*member, english.*member) << key;
      }
    }
  });
}

TEST_P(LanguageFormTest, AboutBoxSaysWhatTheProgramDoesInTheLanguage) {
  const std::string line = Text("About->Caption");
  // Read before the box exists (at start-up), and onto a box that exists.
  EXPECT_EQ(form->PendingAboutLine, line);
  AboutBox = new TAboutBox(form.get());
  form->LoadLanguage(GetParam());
  EXPECT_EQ(AboutBox->About->text().toStdString(), line);
  EXPECT_GE(AboutBox->About->width(), AboutBox->About->sizeHint().width());
  AboutBox = nullptr;  // the main window owns and deletes it
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageFormTest,
                         ::testing::Values("english.ini", "russian.ini"),
                         [](const auto& info) { return std::string(info.param).substr(0, 7); });

// Every text the dialog shows in Russian is Russian: none of the English ones stays.
TEST(ResizeDialogInRussian, KeepsNoEnglishText) {
  const std::string oldCwd = fs::current_path();
  fs::current_path(TOLVANE_SOURCE_DIR);
  TResizeTexts russian;
  for (const auto& [key, member] : TResizeTexts::Keys())
    russian.*member = LanguageText("russian.ini", key);
  fs::current_path(oldCwd);
  const TResizeTexts english;
  TFormResize d;
  d.SetTexts(russian);
  std::vector<std::string> shown = {d.windowTitle().toStdString()};
  for (QLabel* l : d.findChildren<QLabel*>()) shown.push_back(l->text().toStdString());
  for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
    shown.push_back(b->text().toStdString());
  for (const auto& [key, member] : TResizeTexts::Keys())
    for (const std::string& text : shown)
      EXPECT_NE(text, english.*member) << key << " stays English";
}

}  // namespace

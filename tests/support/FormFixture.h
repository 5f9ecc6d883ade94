#pragma once
// A main window on the offscreen platform over the fake screen, with message boxes and questions
// recorded instead of shown. Header-only: the window tests link the window library themselves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "picture/PictureObjects.h"
#include "screen/fake/FakeScreen.h"
#include "support/TestSupport.h"
#include "widgets/Application.h"
#include "widgets/Dialogs.h"

namespace testing_support {

// Runs what the window queued for the event loop (a capture asked for from outside the window).
inline void RunQueued() {
  for (int round = 0; round < 4; ++round) QCoreApplication::sendPostedEvents();
}

// Presses the hot key with this id, once the event loop has caught up, and lets it run the capture
// the press queues.
inline void PressHotKey(int id) {
  RunQueued();
  FakeScreen().Press(id);
  RunQueued();
}

struct RecordedBox {
  TMessageKind kind;
  std::string caption;
  std::string text;
};

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeScreen().Reset();
    FakeScreen().Screen = PatternBitmap(64, 48, 7);
    CreatePictureObjects();
    boxes.clear();
    SetMessageBoxHook(
        [this](TMessageKind kind, const std::string& caption, const std::string& text) {
          boxes.push_back({kind, caption, text});
        });
    questions.clear();
    answerYes = false;
    SetQuestionHook([this](const std::string&, const std::string& text) {
      questions.push_back(text);
      return answerYes;
    });
    SetFileDialogDriver(nullptr);
    // The clipboard outlives each test: what one put there must not enable another's Paste.
    QGuiApplication::clipboard()->clear();
    form = std::make_unique<TForm1>();
    form->FormReady();
  }
  void TearDown() override {
    form.reset();
    SetMessageBoxHook(nullptr);
    SetQuestionHook(nullptr);
    SetFileDialogDriver(nullptr);
    SetPrintDialogDriver(nullptr);
  }
  // Shows a picture as a capture or Open would, and enables the picture commands.
  void ShowWithCommands(const TBitmap& picture) {
    form->ShowPicture(picture);
    form->EnableImageCommands();
  }
  const TBitmap& Picture() const { return form->ImageDraw->Picture(); }

  std::unique_ptr<TForm1> form;
  std::vector<RecordedBox> boxes;
  // The questions asked, and the answer every question gets.
  std::vector<std::string> questions;
  bool answerYes = false;
};

}  // namespace testing_support

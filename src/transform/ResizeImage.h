// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// What OK hands back: the new size of the working picture and whether to smooth it.
struct TResizeChoice {
  int32_t Width = 0;
  int32_t Height = 0;
  bool Smooth = false;
  friend bool operator==(const TResizeChoice&, const TResizeChoice&) = default;
};

// Every text the dialog shows, English by default; a language file replaces them by their keys.
// "%s" in a reason stands for a number the dialog fills in.
struct TResizeTexts {
  std::string Caption = "Resize Image";
  std::string Percent = "% of original image:";
  std::string Width = "Width:";
  std::string Height = "Height:";
  std::string KeepAspect = "Keep aspect ratio";
  std::string Smooth = "Smooth";
  std::string OK = "OK";
  std::string Cancel = "Cancel";
  std::string Default = "Default";
  std::string NotWholeNumber = "Type a whole number of pixels";
  std::string NotNumber = "Type a number";
  std::string PercentOutOfRange = "The percentage must be more than 0 and at most 1000";
  std::string SizeTooSmall = "At least 1 pixel";
  std::string SizeBeyondAspect = "At most %s pixels while the aspect ratio is kept";
  std::string PictureTooLarge = "At most 65535 pixels a side and 268435456 pixels in all";

  // The language-file key of each text.
  using Entry = std::pair<const char*, std::string TResizeTexts::*>;
  static const std::vector<Entry>& Keys();
};

// The "Resize Image" dialog. The opener sets EditWidth and EditHeight to the picture's size; the
// track bar, the percentage and the two sizes then follow whichever of them the user changes.
// A value that cannot be used is shown in its field (red, with the reason as its tool tip and in
// the line below), and OK waits until every field can be used.
// The dialog touches no picture: after OK, Choice() holds the values the caller applies.
class TFormResize : public QDialog {
  Q_OBJECT
 public:
  explicit TFormResize(QWidget* parent = nullptr);

  // Designed controls, in tab order.
  QSlider* TrackBarResize;
  QLineEdit* EditPercent;
  QLineEdit* EditWidth;
  QLineEdit* EditHeight;
  QCheckBox* CheckBoxKeepAspect;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;
  QPushButton* ButtonDefault;
  QCheckBox* CheckBoxSmooth;
  QLabel* LabelPercent;
  QLabel* LabelWidth;
  QLabel* LabelHeight;
  // Why the focused field (or the first wrong one) cannot be used; empty when all can.
  QLabel* LabelReason;

  // The size every percentage refers to; read from the two size fields when the dialog opens.
  int32_t OriginalWidth = 0;
  int32_t OriginalHeight = 0;

  void SetTexts(const TResizeTexts& texts);
  const TResizeTexts& Texts() const { return texts_; }

  void FormActivate();
  void TrackBarResizeChange();
  void EditPercentChange();
  void EditWidthChange();
  void EditHeightChange();
  void CheckBoxKeepAspectClick();
  void ButtonDefaultClick();
  // True when both sizes could be used and the choice is set.
  bool ButtonOKClick();

  // Why the field's value cannot be used; empty when it can.
  std::string Reason(const QLineEdit* field) const;

  // Shows the dialog modally; true when it closed with OK.
  bool ShowModal();
  // Set after OK; empty after Cancel or the close box.
  const std::optional<TResizeChoice>& Choice() const { return choice_; }

  // When set, ShowModal shows the dialog without a modal loop and lets this play the user: it may
  // type, click and call handlers, and returns whether to press OK (a dialog that OK cannot close
  // is then cancelled).
  static std::function<bool(TFormResize&)> ModalHook;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Change events also come from the dialog's own writes; only the control that has the keyboard
  // focus drives the others.
  static bool Focused(const QWidget* control);
  // Marks each field whose value cannot be used and lets OK through only when none is marked.
  void ShowReasons();
  void PlaceOnDesktop();
  TResizeTexts texts_;
  std::optional<TResizeChoice> choice_;
  bool activated_ = false;
};

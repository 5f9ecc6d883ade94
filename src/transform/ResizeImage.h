#pragma once
#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>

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

// The "Resize Image" dialog. The opener sets EditWidth and EditHeight to the picture's size; the
// track bar, the percentage and the two sizes then follow whichever of them the user changes.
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

  // The size every percentage refers to; read from the two size fields when the dialog opens.
  int32_t OriginalWidth = 0;
  int32_t OriginalHeight = 0;

  void FormActivate();
  void TrackBarResizeChange();
  void EditPercentChange();
  void EditWidthChange();
  void EditHeightChange();
  void CheckBoxKeepAspectClick();
  void ButtonDefaultClick();
  void ButtonOKClick();

  // Shows the dialog modally; true when it closed with OK.
  bool ShowModal();
  // Set after OK once both sizes were read; empty after Cancel, the close box or a bad size text.
  const std::optional<TResizeChoice>& Choice() const { return choice_; }

  // When set, ShowModal shows the dialog without a modal loop and lets this play the user: it may
  // type, click and call handlers, and returns whether the dialog ended with OK.
  static std::function<bool(TFormResize&)> ModalHook;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Change events also come from the dialog's own writes; only the control that has the keyboard
  // focus drives the others.
  static bool Focused(const QWidget* control);
  void PlaceOnDesktop();
  std::optional<TResizeChoice> choice_;
  bool activated_ = false;
  int frameWidth_ = 0, frameHeight_ = 0;
};

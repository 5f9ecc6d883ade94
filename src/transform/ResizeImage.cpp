#include "transform/ResizeImage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QValidator>
#include <iterator>
#include <string>

#include "pixels/ResizeArithmetic.h"
#include "platform/NumberText.h"
#include "platform/ui/Application.h"

std::function<bool(TFormResize&)> TFormResize::ModalHook;

namespace {

// The outer frame's size, caption included.
constexpr int kOuterWidth = 315;
constexpr int kOuterHeight = 208;

// A character limit for typing only: texts the dialog writes itself stay whole, and a text already
// longer than the limit may still be shortened.
class TTypedLengthLimit : public QValidator {
 public:
  TTypedLengthLimit(QLineEdit* edit, int maxLength) : QValidator(edit), maxLength_(maxLength) {
    lastLength_ = edit->text().size();
    QObject::connect(edit, &QLineEdit::textChanged, this,
                     [this](const QString& text) { lastLength_ = text.size(); });
  }

  State validate(QString& input, int&) const override {
    return input.size() <= maxLength_ || input.size() < lastLength_ ? Acceptable : Invalid;
  }

 private:
  int maxLength_;
  qsizetype lastLength_ = 0;
};

std::string TextOf(const QLineEdit* edit) {
  return edit->text().toStdString();
}

void SetText(QLineEdit* edit, const std::string& text) {
  edit->setText(QString::fromStdString(text));
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& bounds, const char* text,
                    int maxTyped) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setGeometry(bounds);
  edit->setValidator(new TTypedLengthLimit(edit, maxTyped));
  return edit;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->move(x, y);
  label->adjustSize();  // labels size themselves to their text
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QRect& bounds, const char* text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(bounds);
  // No button answers Enter or Esc for the whole dialog.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QRect& bounds, const char* text,
                        bool checked) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setGeometry(bounds);
  box->setChecked(checked);
  box->setFocusPolicy(Qt::StrongFocus);
  return box;
}

}  // namespace

TFormResize::TFormResize(QWidget* parent) : QDialog(parent) {
  setObjectName("FormResize");
  setWindowTitle("Resize Image");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kOuterWidth, kOuterHeight);

  TrackBarResize = new QSlider(Qt::Horizontal, this);
  TrackBarResize->setObjectName("TrackBarResize");
  TrackBarResize->setGeometry(8, 8, 289, 25);
  TrackBarResize->setRange(kResizeTrackBarMin, kResizeTrackBarMax);
  TrackBarResize->setValue(100);
  TrackBarResize->setTickPosition(QSlider::TicksBelow);
  TrackBarResize->setTickInterval(1);
  TrackBarResize->setFocusPolicy(Qt::StrongFocus);

  EditPercent = MakeEdit(this, "EditPercent", QRect(128, 48, 49, 21), "100", 6);
  EditWidth = MakeEdit(this, "EditWidth", QRect(128, 72, 49, 21), "", 5);
  EditHeight = MakeEdit(this, "EditHeight", QRect(128, 96, 49, 21), "", 5);
  CheckBoxKeepAspect =
      MakeCheckBox(this, "CheckBoxKeepAspect", QRect(32, 128, 113, 17), "Keep aspect ratio", true);
  ButtonOK = MakeButton(this, "ButtonOK", QRect(192, 80, 75, 25), "OK");
  ButtonCancel = MakeButton(this, "ButtonCancel", QRect(192, 112, 75, 25), "Cancel");
  ButtonDefault = MakeButton(this, "ButtonDefault", QRect(192, 48, 75, 25), "Default");
  CheckBoxSmooth = MakeCheckBox(this, "CheckBoxSmooth", QRect(32, 152, 121, 17), "Smooth", false);
  LabelPercent = MakeLabel(this, "LabelPercent", "% of original image:", 32, 52);
  LabelWidth = MakeLabel(this, "LabelWidth", "Width:", 88, 76);
  LabelHeight = MakeLabel(this, "LabelHeight", "Height:", 88, 100);

  QWidget* order[] = {TrackBarResize, EditPercent,        EditWidth,
                      EditHeight,     CheckBoxKeepAspect, ButtonOK,
                      ButtonCancel,   ButtonDefault,      CheckBoxSmooth};
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
  TrackBarResize->setFocus();

  auto guarded = [this](void (TFormResize::*handler)()) {
    return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
  };
  connect(TrackBarResize, &QSlider::valueChanged, this,
          guarded(&TFormResize::TrackBarResizeChange));
  connect(EditPercent, &QLineEdit::textChanged, this, guarded(&TFormResize::EditPercentChange));
  connect(EditWidth, &QLineEdit::textChanged, this, guarded(&TFormResize::EditWidthChange));
  connect(EditHeight, &QLineEdit::textChanged, this, guarded(&TFormResize::EditHeightChange));
  connect(CheckBoxKeepAspect, &QCheckBox::toggled, this,
          guarded(&TFormResize::CheckBoxKeepAspectClick));
  connect(ButtonDefault, &QPushButton::clicked, this, guarded(&TFormResize::ButtonDefaultClick));
  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    // The result is OK before the handler runs: the dialog closes whether the handler succeeds.
    setResult(Accepted);
    RunGuarded([this] { ButtonOKClick(); });
    done(Accepted);
  });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  PlaceOnDesktop();
}

bool TFormResize::Focused(const QWidget* control) {
  return control->hasFocus();
}

void TFormResize::FormActivate() {
  OriginalWidth = StrToInt(TextOf(EditWidth));
  OriginalHeight = StrToInt(TextOf(EditHeight));
}

void TFormResize::TrackBarResizeChange() {
  if (!Focused(TrackBarResize)) return;
  if (!PercentagesDefined(OriginalWidth, OriginalHeight)) return;
  const int32_t position = TrackBarResize->value();
  SetText(EditPercent, IntToStr(position));
  SetText(EditWidth, IntToStr(SizeFromPosition(position, OriginalWidth)));
  SetText(EditHeight, IntToStr(SizeFromPosition(position, OriginalHeight)));
}

void TFormResize::EditPercentChange() {
  if (!Focused(EditPercent)) return;
  const std::string text = TextOf(EditPercent);
  if (text.empty()) return;
  const long double percent = StrToFloat(text);
  if (!PercentInRange(percent) || !PercentagesDefined(OriginalWidth, OriginalHeight)) return;
  TrackBarResize->setValue(PositionFromPercent(percent));
  SetText(EditWidth, IntToStr(SizeFromPercent(percent, OriginalWidth)));
  SetText(EditHeight, IntToStr(SizeFromPercent(percent, OriginalHeight)));
}

void TFormResize::EditWidthChange() {
  if (!Focused(EditWidth) || !CheckBoxKeepAspect->isChecked()) return;
  const std::string text = TextOf(EditWidth);
  if (text.empty()) return;
  const int32_t width = StrToInt(text);
  if (!PercentagesDefined(OriginalWidth, OriginalHeight) ||
      !SizeDrivesPercent(width, OriginalWidth))
    return;
  SetText(EditPercent, WidthPercentText(width, OriginalWidth));
  // The rest follows the percentage as written, not the unrounded value.
  const long double percent = StrToFloat(TextOf(EditPercent));
  TrackBarResize->setValue(PositionFromPercent(percent));
  SetText(EditHeight, IntToStr(SizeFromPercent(percent, OriginalHeight)));
}

void TFormResize::EditHeightChange() {
  if (!Focused(EditHeight) || !CheckBoxKeepAspect->isChecked()) return;
  const std::string text = TextOf(EditHeight);
  if (text.empty()) return;
  const int32_t height = StrToInt(text);
  if (!PercentagesDefined(OriginalWidth, OriginalHeight) ||
      !SizeDrivesPercent(height, OriginalHeight))
    return;
  SetText(EditPercent, HeightPercentText(height, OriginalHeight));
  const long double percent = StrToFloat(TextOf(EditPercent));
  TrackBarResize->setValue(PositionFromPercent(percent));
  SetText(EditWidth, IntToStr(SizeFromPercent(percent, OriginalWidth)));
}

void TFormResize::CheckBoxKeepAspectClick() {
  const bool keep = CheckBoxKeepAspect->isChecked();
  TrackBarResize->setEnabled(keep);
  EditPercent->setEnabled(keep);
}

void TFormResize::ButtonDefaultClick() {
  SetText(EditPercent, "100");
  TrackBarResize->setValue(100);
  SetText(EditWidth, IntToStr(OriginalWidth));
  SetText(EditHeight, IntToStr(OriginalHeight));
}

void TFormResize::ButtonOKClick() {
  // Height first: when both texts are bad, the error names the height.
  const int32_t height = StrToInt(TextOf(EditHeight));
  const int32_t width = StrToInt(TextOf(EditWidth));
  choice_ = TResizeChoice{width, height, CheckBoxSmooth->isChecked()};
}

bool TFormResize::ShowModal() {
  choice_.reset();
  if (!ModalHook) return exec() == Accepted;
  show();
  activateWindow();
  QCoreApplication::processEvents();
  const bool ok = ModalHook(*this);
  if (isVisible()) {
    if (ok)
      ButtonOK->click();
    else
      reject();
  }
  return result() == Accepted;
}

void TFormResize::PlaceOnDesktop() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect desktop = screen->geometry();
  // For a window, move() places the outer frame.
  move(desktop.left() + (desktop.width() - kOuterWidth) / 2,
       desktop.top() + (desktop.height() - kOuterHeight) / 2);
}

void TFormResize::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The dialog is activated once per opening, as it appears.
  if (!activated_) {
    activated_ = true;
    RunGuarded([this] { FormActivate(); });
  }
}

bool TFormResize::event(QEvent* event) {
  const bool handled = QDialog::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize: {
      // Qt sizes the client area; once the window manager's frame is known, the client area is
      // fitted so that the outer size is as designed.
      const int fw = frameGeometry().width() - width();
      const int fh = frameGeometry().height() - height();
      if (fw != frameWidth_ || fh != frameHeight_) {
        frameWidth_ = fw;
        frameHeight_ = fh;
        setFixedSize(kOuterWidth - fw, kOuterHeight - fh);
        PlaceOnDesktop();
      }
      break;
    }
    default:
      break;
  }
  return handled;
}

void TFormResize::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      // No cancel button: Esc leaves the dialog open.
      event->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // No default button: Enter presses only the button that has the focus.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "transform/ResizeImage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <iterator>
#include <string>

#include "core/Graphics.h"
#include "core/NumberText.h"
#include "pixels/ResizeArithmetic.h"
#include "widgets/Application.h"

// Shared by all dialogs of this class; while it is empty, ShowModal runs the normal modal loop.
std::function<bool(TFormResize&)> TFormResize::ModalHook;

// Pairs each key with a pointer to its member, so a loader can fill a TResizeTexts in one loop. A
// text added to the struct needs an entry here to be reachable by key. The list is built on the
// first call and shared afterwards.
const std::vector<TResizeTexts::Entry>& TResizeTexts::Keys() {
  static const std::vector<Entry> keys = {
      {"FormResize->Caption", &TResizeTexts::Caption},
      {"LabelPercent->Caption", &TResizeTexts::Percent},
      {"LabelWidth->Caption", &TResizeTexts::Width},
      {"LabelHeight->Caption", &TResizeTexts::Height},
      {"CheckBoxKeepAspect->Caption", &TResizeTexts::KeepAspect},
      {"CheckBoxSmooth->Caption", &TResizeTexts::Smooth},
      {"ButtonOK->Caption", &TResizeTexts::OK},
      {"ButtonCancel->Caption", &TResizeTexts::Cancel},
      {"ButtonDefault->Caption", &TResizeTexts::Default},
      {"FormResize->NotWholeNumber", &TResizeTexts::NotWholeNumber},
      {"FormResize->NotNumber", &TResizeTexts::NotNumber},
      {"FormResize->PercentOutOfRange", &TResizeTexts::PercentOutOfRange},
      {"FormResize->SizeTooSmall", &TResizeTexts::SizeTooSmall},
      {"FormResize->SizeBeyondAspect", &TResizeTexts::SizeBeyondAspect},
      {"FormResize->PictureTooLarge", &TResizeTexts::PictureTooLarge},
  };
  return keys;
}

namespace {

// A character limit for typing only: texts the dialog writes itself stay whole, and a text already
// longer than the limit may still be shortened.
class TTypedLengthLimit : public QValidator {
 public:
  // The edit is the parent and so owns the validator. lastLength_ follows every change of the
  // text, typed or written by the dialog.
  TTypedLengthLimit(QLineEdit* edit, int maxLength) : QValidator(edit), maxLength_(maxLength) {
    lastLength_ = edit->text().size();
    QObject::connect(edit, &QLineEdit::textChanged, this,
                     [this](const QString& text) { lastLength_ = text.size(); });
  }

  // While an edit is being checked, lastLength_ still holds the length before it. With a limit of
  // 6 and a written text of 16 characters, 15 characters are acceptable because the text got
  // shorter, while 17 are not.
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

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Replaces the first "%s" only; a translated pattern without one comes back unchanged.
std::string Filled(const std::string& pattern, const std::string& value) {
  std::string text = pattern;
  if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// The widest text a field shows: a percentage the dialog writes has up to 16 characters.
constexpr const char* kWidestPercent = "33.3333333333333";

// The limit is enforced by a validator and not by setMaxLength, which would also cut the longer
// percentages the dialog writes.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* text, int maxTyped) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setValidator(new TTypedLengthLimit(edit, maxTyped));
  return edit;
}

// Plain text keeps markup in a translated caption from being interpreted, and it lets an "&" in
// the caption move the focus to the buddy field.
QLabel* MakeLabel(QWidget* parent, const char* name, QLineEdit* buddy) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setBuddy(buddy);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  // A focused button answers Enter itself; elsewhere Enter presses OK.
  button->setAutoDefault(true);
  // The button takes the focus on a click as well as by Tab, so the field edited before no longer
  // counts as the driving control when the click handler writes to it.
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, bool checked) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(name);
  box->setChecked(checked);
  box->setFocusPolicy(Qt::StrongFocus);
  return box;
}

}  // namespace

// The order matters here. Controls get their starting values before any change handler is
// connected, so none runs on a half-built dialog. SetTexts comes last because it writes to the
// labels and calls ShowReasons, which reads all three fields, the check box and the OK button.
TFormResize::TFormResize(QWidget* parent) : QDialog(parent) {
  setObjectName("FormResize");
  // CustomizeWindowHint switches off the default title bar hints, so the window has just the
  // buttons listed here and no maximize button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  TrackBarResize = new QSlider(Qt::Horizontal, this);
  TrackBarResize->setObjectName("TrackBarResize");
  TrackBarResize->setRange(kResizeTrackBarMin, kResizeTrackBarMax);
  TrackBarResize->setValue(100);
  TrackBarResize->setTickPosition(QSlider::TicksBelow);
  TrackBarResize->setTickInterval(1);
  TrackBarResize->setFocusPolicy(Qt::StrongFocus);

  EditPercent = MakeEdit(this, "EditPercent", "100", 6);
  // Five characters are enough for 65535, the largest side named in the default text. A larger
  // number such as 70000 can still be typed; Reason turns it down.
  EditWidth = MakeEdit(this, "EditWidth", "", 5);
  EditHeight = MakeEdit(this, "EditHeight", "", 5);
  CheckBoxKeepAspect = MakeCheckBox(this, "CheckBoxKeepAspect", true);
  ButtonOK = MakeButton(this, "ButtonOK");
  ButtonCancel = MakeButton(this, "ButtonCancel");
  ButtonDefault = MakeButton(this, "ButtonDefault");
  CheckBoxSmooth = MakeCheckBox(this, "CheckBoxSmooth", false);
  LabelPercent = MakeLabel(this, "LabelPercent", EditPercent);
  LabelWidth = MakeLabel(this, "LabelWidth", EditWidth);
  LabelHeight = MakeLabel(this, "LabelHeight", EditHeight);
  LabelReason = new QLabel(this);
  LabelReason->setObjectName("LabelReason");
  LabelReason->setTextFormat(Qt::PlainText);
  QPalette reasonColours = LabelReason->palette();
  reasonColours.setColor(QPalette::WindowText, Qt::red);
  LabelReason->setPalette(reasonColours);

  // Enter presses OK wherever the focus is (a focused button presses itself); Esc cancels.
  ButtonOK->setDefault(true);
  // ok starts as false and becomes true only when ButtonOKClick has finished and returned true. In
  // every other case the dialog stays open with its values.
  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    bool ok = false;
    RunGuarded([this, &ok] { ok = ButtonOKClick(); });
    if (ok) accept();
  });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Every text sizes its own control: the layouts never cut one, in any language or scale.
  auto* fields = new QGridLayout;
  fields->addWidget(LabelPercent, 0, 0);
  fields->addWidget(EditPercent, 0, 1);
  fields->addWidget(LabelWidth, 1, 0);
  fields->addWidget(EditWidth, 1, 1);
  fields->addWidget(LabelHeight, 2, 0);
  fields->addWidget(EditHeight, 2, 1);
  fields->addWidget(CheckBoxKeepAspect, 3, 0, 1, 2);
  fields->addWidget(CheckBoxSmooth, 4, 0, 1, 2);
  fields->setColumnStretch(0, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ButtonDefault);
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  buttons->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addLayout(fields, 1);
  middle->addSpacing(fontMetrics().averageCharWidth() * 2);
  middle->addLayout(buttons);
  auto* whole = new QVBoxLayout(this);
  whole->addWidget(TrackBarResize);
  whole->addLayout(middle);
  whole->addWidget(LabelReason);

  // Each control is chained to the next, so nine controls take eight calls. The order is set by
  // hand because it differs from the layout, where ButtonDefault stands above ButtonOK.
  QWidget* order[] = {TrackBarResize, EditPercent,        EditWidth,
                      EditHeight,     CheckBoxKeepAspect, ButtonOK,
                      ButtonCancel,   ButtonDefault,      CheckBoxSmooth};
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
  TrackBarResize->setFocus();

  // Turns a handler without parameters into a slot that runs through RunGuarded. The slot takes no
  // arguments, so Qt drops the ones the signal carries and the handlers read the controls
  // themselves.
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
  // Whatever changed, each field shows whether its value can be used.
  for (QLineEdit* edit : {EditPercent, EditWidth, EditHeight}) {
    // Qt calls slots in the order they were connected, so this runs after the guarded handler of
    // the same signal. By then the other fields have been rewritten, and the marks describe the
    // final values.
    connect(edit, &QLineEdit::textChanged, this, [this] { ShowReasons(); });
    edit->installEventFilter(this);  // the reason line follows the focus
  }
  // The box decides whether the percentage counts and whether the limit relative to the original
  // applies, so toggling it can change the reasons without any text changing.
  connect(CheckBoxKeepAspect, &QCheckBox::toggled, this, [this] { ShowReasons(); });

  SetTexts(TResizeTexts{});
}

// Can be called again to change the language: it replaces captions and reasons but leaves the
// values in the fields alone.
void TFormResize::SetTexts(const TResizeTexts& texts) {
  texts_ = texts;
  setWindowTitle(Q(texts.Caption));
  LabelPercent->setText(Q(texts.Percent));
  LabelWidth->setText(Q(texts.Width));
  LabelHeight->setText(Q(texts.Height));
  CheckBoxKeepAspect->setText(Q(texts.KeepAspect));
  CheckBoxSmooth->setText(Q(texts.Smooth));
  ButtonOK->setText(Q(texts.OK));
  ButtonCancel->setText(Q(texts.Cancel));
  ButtonDefault->setText(Q(texts.Default));

  // Room for the widest text each field or the reason line may show, so that the dialog keeps its
  // size while the user types.
  const QFontMetrics metrics = EditPercent->fontMetrics();
  const int fieldWidth = metrics.horizontalAdvance(kWidestPercent) + metrics.averageCharWidth() * 2;
  for (QLineEdit* edit : {EditPercent, EditWidth, EditHeight}) edit->setMinimumWidth(fieldWidth);
  // The line is measured with each reason in it, as the toolkit will lay it out.
  LabelReason->setMinimumWidth(0);
  // Each reason is put into the label in turn and the widest hint is kept. The number filled into
  // SizeBeyondAspect is a sample that gives this text a realistic width before the picture's size
  // is known.
  int reasonWidth = 0;
  for (const std::string& reason :
       {texts.NotWholeNumber, texts.NotNumber, texts.PercentOutOfRange, texts.SizeTooSmall,
        texts.PictureTooLarge, Filled(texts.SizeBeyondAspect, "6553500000")}) {
    LabelReason->setText(Q(reason));
    reasonWidth = std::max(reasonWidth, LabelReason->sizeHint().width());
  }
  // The minimum height keeps one line free even while there is no reason to show. Without it the
  // dialog could jump when the first reason appears.
  LabelReason->setMinimumWidth(reasonWidth);
  LabelReason->setMinimumHeight(LabelReason->fontMetrics().height());
  // The measuring loop leaves its last sample in the label; this call replaces it with the current
  // reason or with nothing.
  ShowReasons();
}

// hasFocus() is true only in the active window, so handlers called while the dialog is inactive
// change nothing.
bool TFormResize::Focused(const QWidget* control) {
  return control->hasFocus();
}

// Must run after the opener has filled in the sizes and before the user edits them, because later
// percentages are taken from what is read here. A text that is no whole number counts as 0.
void TFormResize::FormActivate() {
  OriginalWidth = TryStrToInt(TextOf(EditWidth)).value_or(0);
  OriginalHeight = TryStrToInt(TextOf(EditHeight)).value_or(0);
  ShowReasons();
}

// The writes below fire the change handlers of the three fields, but these return at once because
// the track bar has the focus. Without that check the controls would keep driving each other.
void TFormResize::TrackBarResizeChange() {
  if (!Focused(TrackBarResize)) return;
  if (!PercentagesDefined(OriginalWidth, OriginalHeight)) return;
  // Both sizes are worked out from this one position and the original size, not from the current
  // fields, so rounding does not build up while the bar is dragged.
  const int32_t position = TrackBarResize->value();
  SetText(EditPercent, IntToStr(position));
  SetText(EditWidth, IntToStr(SizeFromPosition(position, OriginalWidth)));
  SetText(EditHeight, IntToStr(SizeFromPosition(position, OriginalHeight)));
}

// EditPercent itself is not rewritten, so the user's text and cursor stay as they are while
// typing.
void TFormResize::EditPercentChange() {
  if (!Focused(EditPercent)) return;
  // A text that is no number drives nothing; its field says why.
  const auto percent = TryStrToFloat(TextOf(EditPercent));
  if (!percent) return;
  if (!PercentInRange(*percent) || !PercentagesDefined(OriginalWidth, OriginalHeight)) return;
  // This fires TrackBarResizeChange, which returns because the focus is in EditPercent. Otherwise
  // the bar's whole number would replace a typed value such as 33.5.
  TrackBarResize->setValue(PositionFromPercent(*percent));
  SetText(EditWidth, IntToStr(SizeFromPercent(*percent, OriginalWidth)));
  SetText(EditHeight, IntToStr(SizeFromPercent(*percent, OriginalHeight)));
}

// With the box cleared the two sizes are independent and nothing follows. A width that cannot
// drive the percentage leaves the other controls at their last values, and Reason explains why.
void TFormResize::EditWidthChange() {
  if (!Focused(EditWidth) || !CheckBoxKeepAspect->isChecked()) return;
  const auto width = TryStrToInt(TextOf(EditWidth));
  if (!width) return;
  if (!PercentagesDefined(OriginalWidth, OriginalHeight) ||
      !SizeDrivesPercent(*width, OriginalWidth))
    return;
  // This has to come before the read below, which takes the percentage back from the field.
  SetText(EditPercent, WidthPercentText(*width, OriginalWidth));
  // The rest follows the percentage as written, not the unrounded value.
  const long double percent = StrToFloat(TextOf(EditPercent));
  TrackBarResize->setValue(PositionFromPercent(percent));
  SetText(EditHeight, IntToStr(SizeFromPercent(percent, OriginalHeight)));
}

// The mirror of EditWidthChange: the height sets the percentage, and the width is derived from
// that.
void TFormResize::EditHeightChange() {
  if (!Focused(EditHeight) || !CheckBoxKeepAspect->isChecked()) return;
  const auto height = TryStrToInt(TextOf(EditHeight));
  if (!height) return;
  if (!PercentagesDefined(OriginalWidth, OriginalHeight) ||
      !SizeDrivesPercent(*height, OriginalHeight))
    return;
  SetText(EditPercent, HeightPercentText(*height, OriginalHeight));
  // Read back from the text just written, so the width matches the percentage the user sees.
  const long double percent = StrToFloat(TextOf(EditPercent));
  TrackBarResize->setValue(PositionFromPercent(percent));
  SetText(EditWidth, IntToStr(SizeFromPercent(percent, OriginalWidth)));
}

// Nothing is recalculated here. Sizes typed while the box was clear stay as they are when it is
// ticked again, until the next change of a driving control.
void TFormResize::CheckBoxKeepAspectClick() {
  const bool keep = CheckBoxKeepAspect->isChecked();
  TrackBarResize->setEnabled(keep);
  EditPercent->setEnabled(keep);
}

// The sizes are restored directly from the originals and not through the percentage, so this also
// works with the box cleared. The two check boxes keep their state.
void TFormResize::ButtonDefaultClick() {
  SetText(EditPercent, "100");
  TrackBarResize->setValue(100);
  SetText(EditWidth, IntToStr(OriginalWidth));
  SetText(EditHeight, IntToStr(OriginalHeight));
}

// The first check that fails gives the reason, so the order runs from unreadable text through
// values that are too small to the upper limits. The field must be one of the three edits;
// anything other than EditPercent and EditWidth is treated as the height.
std::string TFormResize::Reason(const QLineEdit* field) const {
  const bool keep = CheckBoxKeepAspect->isChecked();
  if (field == EditPercent) {
    // The percentage counts only while it drives the sizes; empty, it drives nothing.
    if (!keep || field->text().isEmpty()) return {};
    const auto percent = TryStrToFloat(TextOf(field));
    if (!percent) return texts_.NotNumber;
    if (!PercentInRange(*percent)) return texts_.PercentOutOfRange;
    return {};
  }
  const bool isWidth = field == EditWidth;
  const auto size = TryStrToInt(TextOf(field));
  if (!size) return texts_.NotWholeNumber;
  if (*size < 1) return texts_.SizeTooSmall;
  // Beyond ten times the original a size no longer drives the other, so the picture would lose
  // the proportions the box promises.
  const int32_t original = isWidth ? OriginalWidth : OriginalHeight;
  // The limit is multiplied in 64 bits, so a large original cannot overflow. At ten times, an
  // original of 640 puts 6400 into the text.
  if (keep && PercentagesDefined(OriginalWidth, OriginalHeight) &&
      !SizeDrivesPercent(*size, original))
    return Filled(texts_.SizeBeyondAspect, IntToStr(int64_t(kResizeMaxFactor) * original));
  if (*size > kMaxPictureSide) return texts_.PictureTooLarge;
  // Two sides that fit may still make too many pixels together: both fields say so.
  const auto other = TryStrToInt(TextOf(isWidth ? EditHeight : EditWidth));
  // The other side is considered only if it is within range by itself, so a bad value there does
  // not mark this field too. For example, 20000 by 20000 makes 400000000 pixels, above the
  // 268435456 in the default text, although each side fits.
  if (other && *other >= 1 && *other <= kMaxPictureSide && !PictureSizeAllowed(*size, *other))
    return texts_.PictureTooLarge;
  return {};
}

// Also decides whether OK is enabled, so it has to run after anything that can change a reason.
void TFormResize::ShowReasons() {
  std::string shown;
  bool allUsable = true;
  // The dialog's own record of its focused child, which holds even while the window is not active.
  QWidget* focus = focusWidget();
  for (QLineEdit* edit : {EditPercent, EditWidth, EditHeight}) {
    const std::string reason = Reason(edit);
    const bool wrong = !reason.empty();
    QPalette colours = edit->palette();
    // A usable field gets its colour back from the dialog's palette and not from its own, which
    // may still be red.
    colours.setColor(QPalette::Text, wrong ? QColor(Qt::red) : palette().color(QPalette::Text));
    edit->setPalette(colours);
    edit->setToolTip(Q(reason));
    edit->setProperty("wrong", wrong);
    // The first wrong field supplies the line, and a wrong field with the focus overrides it. If
    // the percentage and the height are both wrong and the focus is in the height, the height's
    // reason is shown.
    if (wrong && (shown.empty() || edit == focus)) shown = reason;
    allUsable = allUsable && !wrong;
  }
  LabelReason->setText(Q(shown));
  ButtonOK->setEnabled(allUsable);
}

// Can be called without a click on the button, so it refreshes the reasons and tests the button's
// state itself before reading the sizes.
bool TFormResize::ButtonOKClick() {
  ShowReasons();
  if (!ButtonOK->isEnabled()) return false;
  // Height first, as the sizes were always read.
  const auto height = TryStrToInt(TextOf(EditHeight));
  const auto width = TryStrToInt(TextOf(EditWidth));
  if (!height || !width) return false;
  choice_ = TResizeChoice{*width, *height, CheckBoxSmooth->isChecked()};
  return true;
}

// The old choice is dropped first, so a dialog that is cancelled after an earlier OK does not
// return the earlier values.
bool TFormResize::ShowModal() {
  choice_.reset();
  if (!ModalHook) return exec() == Accepted;
  show();
  activateWindow();
  // Lets the show and activation events arrive before the hook runs. The handlers need a focused
  // control, and FormActivate has to have read the original sizes.
  QCoreApplication::processEvents();
  const bool ok = ModalHook(*this);
  // The hook may already have closed the dialog, hence the visibility tests. Clicking a disabled
  // OK does nothing, so the dialog is still visible afterwards and the next line cancels it.
  if (isVisible() && ok) ButtonOK->click();
  if (isVisible()) reject();
  return result() == Accepted;
}

// Centres the window, frame included, in the area that panels and task bars leave free. With a
// left edge of 0 and a width of 1920, a frame 400 wide goes to x = 760.
void TFormResize::PlaceOnDesktop() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect desktop = screen->availableGeometry();
  const QSize outer = frameGeometry().size();
  // For a window, move() places the outer frame.
  move(desktop.left() + (desktop.width() - outer.width()) / 2,
       desktop.top() + (desktop.height() - outer.height()) / 2);
}

// The base class runs first because it may position the dialog itself, which PlaceOnDesktop then
// overrides. A later show of the same object keeps its position and its original sizes.
void TFormResize::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The dialog is activated once per opening, as it appears.
  if (!activated_) {
    activated_ = true;
    PlaceOnDesktop();
    RunGuarded([this] { FormActivate(); });
  }
}

// Only watches: the event is passed on, so the field still handles its focus as usual.
bool TFormResize::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) ShowReasons();
  return QDialog::eventFilter(watched, event);
}

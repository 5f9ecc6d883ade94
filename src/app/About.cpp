/*
 * Builds a fixed-size box of labels placed by hand and makes one of them behave as a link. The
 * constructor turns on mouse tracking for the panel and the link and installs the box as their
 * event filter; eventFilter then turns their moves and presses into calls of the handlers that
 * recolour the link or open it. A press reads the address from the label's own text and hands it
 * to OpenUrl only if IsWebAddress accepts it.
 */
#include "app/About.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "BuildSettings.h"
#include "app/Icons.h"
#include "widgets/Application.h"

std::function<void(const std::string&)> TAboutBox::OpenUrl = [](const std::string& url) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
};

// Strict parsing refuses a malformed address instead of repairing it. The host is needed as well
// as the scheme: "https:" alone fails for want of a host, and a bare name without a scheme is read
// as a path and fails too.
bool IsWebAddress(const std::string& url) {
  QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
  QString scheme = parsed.scheme().toLower();
  return parsed.isValid() && !parsed.host().isEmpty() && (scheme == "http" || scheme == "https");
}

namespace {

void SetColour(QLabel* label, const QColor& colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // Plain text keeps Qt from guessing that a text with tags in it is markup.
  label->setTextFormat(Qt::PlainText);
  label->move(x, y);
  label->adjustSize();  // labels size themselves to their text
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About Program");
  // A fixed dialog frame: no minimise, maximise or resizing.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(336, 168);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(8, 8, 321, 153);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setLineWidth(2);
  // Without tracking, Qt reports moves only while a button is held, and the link would not change
  // colour under a passing pointer.
  Panel1->setMouseTracking(true);
  Panel1->installEventFilter(this);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setObjectName("ProgramIcon");
  ProgramIcon->setGeometry(8, 8, 32, 32);
  ProgramIcon->setScaledContents(true);
  // The leading :: is needed: inside the class the plain name means the label member, not the
  // function.
  ProgramIcon->setPixmap(::ProgramIcon().pixmap(32, 32));

  ProgTitle = MakeLabel(Panel1, "ProgTitle", "Tolvane 1.0", 48, 8);
  QFont bold = ProgTitle->font();
  bold.setBold(true);
  ProgTitle->setFont(bold);
  // MakeLabel sized the label for the normal font; bold text is wider and would be cut off.
  ProgTitle->adjustSize();
  SetColour(ProgTitle, palette().color(QPalette::Active, QPalette::Highlight));

  About = MakeLabel(Panel1, "About", "takes a screen snapshot", 48, 24);
  SetColour(About, QColor(128, 0, 0));

  LabelAuthor = MakeLabel(Panel1, "LabelAuthor", "The Tolvane developers", 8, 96);
  LabelAuthor->setFont(bold);
  LabelAuthor->adjustSize();
  SetColour(LabelAuthor, QColor(0, 0, 128));

  LabelEmail = MakeLabel(Panel1, "LabelEmail", TOLVANE_AUTHOR_EMAIL, 8, 112);
  LabelEmail->setFont(bold);
  LabelEmail->setWordWrap(true);
  LabelEmail->adjustSize();
  SetColour(LabelEmail, QColor(0, 128, 128));

  LabelSite = MakeLabel(Panel1, "LabelSite", TOLVANE_WEB_SITE, 8, 128);
  QFont underlined = LabelSite->font();
  underlined.setUnderline(true);
  LabelSite->setFont(underlined);
  LabelSite->adjustSize();
  SetColour(LabelSite, QColor(0, 0, 255));
  LabelSite->setMouseTracking(true);
  LabelSite->installEventFilter(this);

  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setGeometry(239, 20, 74, 25);
  OKButton->setDefault(true);
  // The button is a child of the box, not of Panel1, and lies over the panel's area, so it has to
  // be above it to be seen and clicked.
  OKButton->raise();
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  // The box's own centre is taken from the screen's: on a 1920x1080 screen at 0,0 that is 959,539
  // less 167,83, so the corner goes to 792,456.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void TAboutBox::SetAboutLine(const std::string& line) {
  About->setText(QString::fromStdString(line));
  About->adjustSize();
}

void TAboutBox::LabelSiteMouseMove() {
  LabelSite->setCursor(Qt::PointingHandCursor);
  SetColour(LabelSite, QColor(255, 0, 0));
}

void TAboutBox::Panel1MouseMove() {
  SetColour(LabelSite, QColor(0, 0, 255));
}

void TAboutBox::LabelSiteMouseDown() {
  std::string url = LabelSite->text().toStdString();
  // The result is not checked: with no browser nothing is reported.
  if (IsWebAddress(url) && OpenUrl) OpenUrl(url);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  // The link's own moves and presses end at the link: passed on, they would reach the panel too.
  if (watched == LabelSite && event->type() == QEvent::MouseMove) {
    RunGuarded([this] { LabelSiteMouseMove(); });
    return true;
  } else if (watched == LabelSite && event->type() == QEvent::MouseButtonPress) {
    RunGuarded([this] { LabelSiteMouseDown(); });
    return true;
  } else if (watched == Panel1 && event->type() == QEvent::MouseMove) {
    // No return here: the panel's move still gets its normal handling. This move is also what
    // turns the link blue again once the pointer has left it.
    RunGuarded([this] { Panel1MouseMove(); });
  }
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  // No cancel button: Esc leaves the box open.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

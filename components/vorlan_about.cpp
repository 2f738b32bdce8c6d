/*
 * Builds the about box by hand inside one black frame that is always the tall height, so the
 * details below the short height are laid out from the start. Only the dialog's fixed height
 * decides whether the details show. Each show fills the labels from the running program's version
 * data and file information and drops back to the short height. The details button switches
 * between the two heights and recentres the box vertically.
 */
#include "components/vorlan_about.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "components/logo_pictures.h"
#include "components/minimize_name.h"
#include "components/zv_file_version.h"

namespace vorlan {

namespace {

constexpr int kClientWidth = 330;
constexpr int kBorder = 5;
const QString kWebsite = QStringLiteral("https://vorlan.greyhollow.example/");
const QString kContact = QStringLiteral("mailto:vorlan@greyhollow.example");

QLabel* MakeLabel(QWidget* parent, const QString& name, const QRect& geometry,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // Plain text keeps version and legal strings from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(geometry);
  label->setAlignment(align);
  return label;
}

QLabel* MakeLink(QWidget* parent, const QString& name, const QRect& geometry, const QString& url,
                 const QString& caption) {
  auto* label = MakeLabel(parent, name, geometry);
  label->setTextFormat(Qt::RichText);
  // Both the URL and the caption are HTML-escaped because the label now interprets rich text.
  label->setText(QStringLiteral("<a href=\"%1\" style=\"color:#80c0ff\">%2</a>")
                     .arg(url.toHtmlEscaped(), caption.toHtmlEscaped()));
  // A click opens the link with the desktop's handler instead of only emitting linkActivated.
  label->setOpenExternalLinks(true);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  return label;
}

}  // namespace

TVorlan_About::TVorlan_About(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // The dialog is deleted after closing, so callers must not keep a plain pointer to it.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kClientWidth, kShortHeight);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setAutoFillBackground(true);
  QPalette dark = Panel1->palette();
  dark.setColor(QPalette::Window, Qt::black);
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Text, Qt::white);
  // The flat buttons draw their captions in ButtonText straight on the panel, and a pressed
  // one fills with Button: both must stand out against black.
  dark.setColor(QPalette::ButtonText, Qt::white);
  dark.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
  Panel1->setPalette(dark);
  // The panel is always the tall height; the dialog's fixed size decides how much of it is
  // visible.
  Panel1->setGeometry(0, 0, kClientWidth, TVorlan_About::kTallHeight);

  // Contents sit 10 pixels in from each side, so inner is 330 - 20 = 310.
  const int inner = kClientWidth - 2 * (kBorder + 5);
  const int x = kBorder + 5;
  auto* logo =
      MakeLabel(Panel1, QStringLiteral("Image1"), QRect(x, 12, inner, 60), Qt::AlignCenter);
  logo->setPixmap(ProgramLogo(QSize(inner, 60)));
  VersionL =
      MakeLabel(Panel1, QStringLiteral("VersionL"), QRect(x, 78, inner, 18), Qt::AlignCenter);
  CommentLabel =
      MakeLabel(Panel1, QStringLiteral("CommentLabel"), QRect(x, 98, inner, 18), Qt::AlignCenter);
  LegalL = MakeLabel(Panel1, QStringLiteral("LegalL"), QRect(x, 118, inner, 18), Qt::AlignCenter);

  SpeedButton1 = new QPushButton(QStringLiteral("Okay"), Panel1);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setFlat(true);
  // The two buttons sit 5 pixels either side of the centre at 165: 85 to 160 and 170 to 245.
  SpeedButton1->setGeometry(kClientWidth / 2 - 80, 148, 75, 24);
  connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::accept);
  DetailsSBtn = new QPushButton(QStringLiteral(">>"), Panel1);
  DetailsSBtn->setObjectName(QStringLiteral("DetailsSBtn"));
  DetailsSBtn->setFlat(true);
  DetailsSBtn->setGeometry(kClientWidth / 2 + 5, 148, 75, 24);
  connect(DetailsSBtn, &QPushButton::clicked, this, &TVorlan_About::DetailsSBtnClick);

  // Details, below the short height.
  auto* bevel = new QFrame(Panel1);
  bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  // The divider at y 188 lies just below the short height of 186, so it only shows when the box is
  // tall.
  bevel->setGeometry(x, kShortHeight + 2, inner, 2);
  auto* maker = MakeLabel(Panel1, QStringLiteral("Image2"), QRect(x, 198, 64, 64), Qt::AlignCenter);
  maker->setPixmap(MakerLogo(QSize(64, 64)));
  // The detail labels start 10 pixels past the 64-pixel picture, at x 84, with width 330 - 84 - 10
  // = 236.
  const int dx = x + 74;
  const int dw = kClientWidth - dx - x;
  FNameL = MakeLabel(Panel1, QStringLiteral("FNameL"), QRect(dx, 196, dw, 17));
  VerL = MakeLabel(Panel1, QStringLiteral("VerL"), QRect(dx, 213, dw, 17));
  SizeL = MakeLabel(Panel1, QStringLiteral("SizeL"), QRect(dx, 230, dw, 17));
  DateL = MakeLabel(Panel1, QStringLiteral("DateL"), QRect(dx, 247, dw, 17));
  MakeLabel(Panel1, QStringLiteral("WebsiteL"), QRect(x, 280, 60, 18))
      ->setText(QStringLiteral("Website"));
  WebsiteUrl = MakeLink(Panel1, QStringLiteral("WebsiteUrl"), QRect(x + 64, 280, inner - 64, 18),
                        kWebsite, QStringLiteral("vorlan.greyhollow.example"));
  MakeLabel(Panel1, QStringLiteral("ContactL"), QRect(x, 304, 60, 18))
      ->setText(QStringLiteral("Contact"));
  ContactUrl = MakeLink(Panel1, QStringLiteral("ContactUrl"), QRect(x + 64, 304, inner - 64, 18),
                        kContact, QStringLiteral("vorlan@greyhollow.example"));

  // The version reader knows nothing until FormShow hands it the program path.
  zvFileVersion1 = new TzvFileVersion(this);
}

void TVorlan_About::FormShow() {
  const QString program = QCoreApplication::applicationFilePath();
  // SetAppName must come before the getters below, which read from the program set here.
  zvFileVersion1->SetAppName(program);
  LegalL->setText(zvFileVersion1->LegalCopyright());
  CommentLabel->setText(zvFileVersion1->Comments());
  const int panelClient = Panel1->contentsRect().width();
  // VersionL is widened to the panel's contents width less 10 on each side, e.g. 328 - 20 = 308
  // with the 1-pixel frame.
  VersionL->setGeometry(10, VersionL->y(), panelClient - 20, VersionL->height());
  VersionL->setText(QStringLiteral("Version ") + zvFileVersion1->FileVersion());
  FNameL->setText(QFileInfo(program).fileName());
  VerL->setText(QStringLiteral("Version: ") + zvFileVersion1->FileVersion());
  const QFileInfo file(program);
  // For a missing file, size and date are cleared instead of keeping text from an earlier show.
  if (file.exists()) {
    SizeL->setText(QStringLiteral("File Size: %1 bytes").arg(file.size()));
    DateL->setText(QStringLiteral("File Date: ") + FormatFileDateTime(file.lastModified()));
  } else {
    SizeL->clear();
    DateL->clear();
  }
  // Every show starts collapsed with the button reset to ">>", whatever state the box was hidden
  // in.
  SetClientHeight(kShortHeight);
  DetailsSBtn->setText(QStringLiteral(">>"));
}

void TVorlan_About::SetClientHeight(int height) { setFixedSize(kClientWidth, height); }

void TVorlan_About::DetailsSBtnClick() {
  const QScreen* s = screen();
  // Without a screen, a 600-pixel screen height is assumed.
  const int screenHeight = s ? s->geometry().height() : 600;
  // frame is the height the window frame adds to the client height.
  const int frame = frameGeometry().height() - height();
  if (DetailsSBtn->text() == QStringLiteral(">>")) {
    // The top is worked out before resizing, from the present frame height plus the growth: with
    // no frame on a 1080-pixel screen, (1080 - 349) / 2 = 365.
    const int top = (screenHeight - (kTallHeight - height() + frameGeometry().height())) / 2;
    SetClientHeight(kTallHeight);
    // Only the vertical position changes; x stays where it was.
    move(x(), top);
    DetailsSBtn->setText(QStringLiteral("<<"));
  } else {
    SetClientHeight(kShortHeight);
    // Collapsing recentres on the short height plus frame: (1080 - 186) / 2 = 447.
    move(x(), (screenHeight - (kShortHeight + frame)) / 2);
    DetailsSBtn->setText(QStringLiteral(">>"));
  }
}

void TVorlan_About::showEvent(QShowEvent* event) {
  // FormShow runs on every show, before the base class handles the event.
  FormShow();
  QDialog::showEvent(event);
}

void TVorlan_About::keyReleaseEvent(QKeyEvent* event) {
  // Esc closes the box on key release; other released keys go to QDialog as usual.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyReleaseEvent(event);
}

}  // namespace vorlan

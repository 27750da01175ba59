/*
 * Shows a small window of fixed size with a drawn picture, the texts from AboutCredits.h and two
 * labels that act as links. The constructor places the children by hand at pixel positions,
 * without a layout, and installs the dialog itself as event filter on the link labels. A mouse
 * release on one of them goes through eventFilter() to Label3Click() or Label4Click(), which hand
 * an address to openLink(). Escape is swallowed, so closing is left to the button, and showEvent()
 * centres the window over its owner.
 */
#include "About.h"

#include "Path.h"

#include "platform/Error.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/LinkOpener.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

namespace {

// The program's picture: a crate of game files under a magnifying glass.
QPixmap picture()
{
    QPixmap pixmap(105, 105);
    // A new pixmap holds undefined pixels; the clear fill also keeps the corners outside the
    // rounded background transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient night(0, 0, 0, 105);
    night.setColorAt(0, QColor(0x6e, 0x16, 0x16));
    night.setColorAt(1, QColor(0x1c, 0x0b, 0x0b));
    p.setPen(Qt::NoPen);
    p.setBrush(night);
    p.drawRoundedRect(QRectF(0, 0, 105, 105), 10, 10);

    // The crate.
    const QRectF crate(12, 46, 50, 46);
    p.setBrush(QColor(0xc8, 0x90, 0x2a));
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x10), 3));
    p.drawRect(crate);
    p.drawLine(crate.topLeft(), crate.bottomRight());
    p.drawLine(QPointF(crate.left(), crate.center().y()), QPointF(crate.right(), crate.center().y()));

    // The handle, then the glass over the crate's corner.
    p.setPen(QPen(QColor(0x3b, 0x24, 0x12), 10, Qt::SolidLine, Qt::RoundCap));
    // Starts about 25 pixels from the glass's centre at (58, 44), so the 6 wide ring of radius 24,
    // painted later, covers the joint.
    p.drawLine(QPointF(76, 62), QPointF(94, 84));
    p.setPen(QPen(QColor(0xd8, 0xd8, 0xd8), 6));
    p.setBrush(QColor(0xa8, 0xd8, 0xff, 110));
    p.drawEllipse(QPointF(58, 44), 24, 24);
    p.setPen(QPen(QColor(255, 255, 255, 170), 3, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree: this glint starts at 100 degrees and spans
    // 60, at the upper left. Its square is centred on (58, 44), like the glass.
    p.drawArc(QRectF(42, 28, 32, 32), 100 * 16, 60 * 16);
    return pixmap;
}

QLabel* label(const char* name, const QString& text, int left, int top, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(left, top);
    // No layout sizes the label, so a caller that changes the font afterwards has to call
    // adjustSize() again.
    l->adjustSize();
    return l;
}

QFont arial(int pixels, bool bold, bool italic)
{
    QFont font("Arial");
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void makeLink(QLabel* l)
{
    QFont font("MS Sans Serif");
    font.setPixelSize(13);
    font.setUnderline(true);
    l->setFont(font);
    QPalette blue = l->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(blue);
    l->setCursor(Qt::PointingHandCursor);
    l->adjustSize();
}

} // namespace

// CustomizeWindowHint turns off the default title bar buttons; with the title hint alone there is
// a caption but no close box.
TAboutForm::TAboutForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle("About TROVELIN");
    setFont(QFont("MS Sans Serif", 8));
    setFixedSize(349, 126);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(8, 8, 105, 105);
    Image1->setScaledContents(true);
    Image1->setPixmap(picture());

    Software = label("Software", about::Name, 120, 8, this);
    Software->setFont(arial(16, true, false));
    Software->adjustSize();
    Label1 = label("Label1", about::Version, 120, 32, this);
    Label1->setFont(arial(15, false, true));
    Label1->adjustSize();
    Author = label("Author", about::LeadIn, 120, 56, this);
    Label3 = label("Label3", about::AuthorName, 136, 56, this);
    Label2 = label("Label2", about::Year, 232, 56, this);
    Label4 = label("Label4", QString(about::WebPage), 120, 72, this);
    for (QLabel* link : {Label3, Label4}) {
        makeLink(link);
        link->installEventFilter(this);
    }

    BtnOK = new QPushButton("Dismiss", this);
    BtnOK->setObjectName("BtnOK");
    BtnOK->setGeometry(264, 96, 75, 25);
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &TAboutForm::BtnOKClick);
}

void TAboutForm::Label3Click()
{
    platform::guarded([] { platform::qt::openLink(QUrl(QString("mailto:") + about::AuthorMail)); });
}

void TAboutForm::Label4Click()
{
    platform::guarded([] { platform::qt::openLink(QUrl(about::WebPage)); });
}

void TAboutForm::BtnOKClick() { accept(); }

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    // A click is a left button released over the label it was pressed on.
    if (event->type() == QEvent::MouseButtonRelease && (watched == Label3 || watched == Label4)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* link = static_cast<QLabel*>(watched);
        // The label that took the press also gets the release, wherever the pointer is by then. A
        // release at x = -5, say, lies outside the label's own rect and opens nothing.
        if (mouse->button() == Qt::LeftButton && link->rect().contains(mouse->position().toPoint())) {
            if (watched == Label3) {
                Label3Click();
            } else {
                Label4Click();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog would reject on Escape, so the event is accepted here and goes no further; Enter still
// reaches the base class, which presses the default button.
void TAboutForm::keyPressEvent(QKeyEvent* event)
{
    // Only "Dismiss" closes it, as with the other windows without Cancel.
    if (platform::qt::isEscape(event)) return event->accept();
    QDialog::keyPressEvent(event);
}

void TAboutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWidget* owner = parentWidget()) {
        // The frame includes the title bar, so it is the outer rectangles whose centres meet.
        QRect frame = frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        move(frame.topLeft());
    } else {
        platform::qt::centreOnScreen(*this);
    }
}

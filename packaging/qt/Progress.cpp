/*
 * Builds the modeless window that shows how far packing has come, and leaves moving it to its
 * owner. The owner writes to the public labels and panels and moves both bars through setBar,
 * which keeps positions within their range. In the other direction there is one signal,
 * cancelClicked; the form itself stops nothing.
 */
#include "Progress.h"

#include "packaging/PackProgress.h"
#include "platform/qt/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace {

QProgressBar* makeBar(const char* name, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(packaging::BarMin, packaging::BarMax);
    // A new bar has no value yet, so it is put at the minimum to begin empty.
    bar->setValue(packaging::BarMin);
    bar->setTextVisible(false);
    return bar;
}

QLabel* makePanel(const char* name, int width, QStatusBar* bar)
{
    auto* panel = new QLabel(bar);
    panel->setObjectName(name);
    // A fixed width keeps the panels in place while their texts change.
    panel->setFixedWidth(width);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    bar->addWidget(panel);
    return panel;
}

} // namespace

TProgressForm::TProgressForm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setObjectName("ProgressForm");
    setWindowTitle("Packing into ZIP");
    setModal(false);

    Label1 = new QLabel("Current being zipped:", this);
    FileBeingZipped = new QLabel("Wait...", this);
    FileBeingZipped->setObjectName("FileBeingZipped");
    // The layout holds the window at its preferred size, so a label that grew with each file name
    // would make the window jump.
    FileBeingZipped->setFixedWidth(300);
    FileBeingZipped->setAutoFillBackground(true);
    FileBeingZipped->setStyleSheet("background: white;");
    Label2 = new QLabel("Current", this);
    ProgressBar1 = makeBar("ProgressBar1", this);
    Label3 = new QLabel("Total", this);
    ProgressBar2 = makeBar("ProgressBar2", this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    Panel0 = makePanel("Panel0", 150, StatusBar1);
    Panel1 = makePanel("Panel1", 200, StatusBar1);
    BtnCancel = new QPushButton("Cancel", this);
    BtnCancel->setObjectName("BtnCancel");
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        // Disabled before the signal goes out, so that one run is asked to stop only once. Nothing
        // in this class enables the button again.
        BtnCancel->setEnabled(false);
        emit cancelClicked();
    });

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(FileBeingZipped, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(ProgressBar1, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(ProgressBar2, 2, 1);
    grid->addWidget(BtnCancel, 3, 1, Qt::AlignRight);
    grid->addWidget(StatusBar1, 4, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

// Serves both bars: 0 shows as 1, and 20000 as 10001.
void TProgressForm::setBar(QProgressBar* bar, int32_t position)
{
    // Qt ignores a value out of range; the bar should show the nearer end.
    bar->setValue(packaging::clampToBar(position));
}

void TProgressForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A form that was hidden is centred again when it is next shown.
    platform::qt::centreOnScreen(*this);
}

#include "PathDlg.h"

#include "Path.h"

#include "platform/Error.h"
#include "platform/PathSetup.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/DirectoryListBox.h"
#include "platform/qt/DriveComboBox.h"
#include "platform/qt/QtText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

using platform::qt::toNativePath;

// Asks for a caption without a close button: CustomizeWindowHint drops the default title bar
// buttons and only the title is put back.
TPathDialog::TPathDialog(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    DriveComboBox = new platform::qt::DriveComboBox(this);
    DriveComboBox->setObjectName("DriveComboBox");
    DirectoryListBox = new platform::qt::DirectoryListBox(this);
    DirectoryListBox->setObjectName("DirectoryListBox");
    DirectoryListBox->setMinimumSize(260, 200);
    DriveComboBox->setDirList(DirectoryListBox);

    CurrPath = new QLineEdit(this);
    CurrPath->setObjectName("CurrPath");
    CurrPath->setReadOnly(true);
    CurrPath->setFocusPolicy(Qt::NoFocus);
    QPalette tip = CurrPath->palette();
    tip.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
    CurrPath->setPalette(tip);

    Edit = new QLineEdit(this);
    Edit->setObjectName("Edit");
    // Lets eventFilter see the field's keys first; otherwise Enter there would go on to the
    // default button, OK.
    Edit->installEventFilter(this);
    BtnCreate = new QPushButton("Create", this);
    BtnCreate->setObjectName("BtnCreate");
    BtnOK = new QPushButton("OK", this);
    BtnOK->setObjectName("BtnOK");
    // Enter elsewhere than in the folder list, which keeps it for opening a
    // folder, and the name field, which keeps it for Create; a button that
    // has the focus takes it itself.
    BtnOK->setDefault(true);

    // Everything but OK, which stays in sight on a small screen.
    QWidget* body = platform::qt::makeDialogBody(*this);
    auto* fields = new QVBoxLayout(body);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(DriveComboBox);
    fields->addWidget(DirectoryListBox, 1);
    fields->addWidget(CurrPath);
    auto* create = new QHBoxLayout;
    create->addWidget(Edit, 1);
    create->addWidget(BtnCreate);
    fields->addLayout(create);
    auto* column = new QVBoxLayout(this);
    column->addWidget(body);
    column->addWidget(BtnOK, 0, Qt::AlignHCenter);
    // Ties the dialog to the size its layout asks for, so the user can't resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Signals sent before this connection are missed, so the FormCreate call at the end fills in
    // the path of the starting folder.
    connect(DirectoryListBox, &platform::qt::DirectoryListBox::directoryChanged, this,
            &TPathDialog::DirectoryListBoxChange);
    connect(BtnCreate, &QPushButton::clicked, this, &TPathDialog::BtnCreateClick);
    connect(BtnOK, &QPushButton::clicked, this, &TPathDialog::BtnOKClick);

    platform::guarded([this] { FormCreate(); });
}

void TPathDialog::FormCreate() { CurrPath->setText(DirectoryListBox->directory()); }

void TPathDialog::DirectoryListBoxChange()
{
    platform::guarded([this] { CurrPath->setText(DirectoryListBox->directory()); });
}

void TPathDialog::BtnCreateClick()
{
    platform::guarded([this] {
        // A refusal throws past clear(): the name stays, so the user can correct it.
        if (platform::createFolder(toNativePath(DirectoryListBox->directory()), toNativePath(Edit->text())))
            DirectoryListBox->rebuild();
        Edit->clear();
    });
}

void TPathDialog::BtnOKClick() { accept(); }

void TPathDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would close on Escape; taking the event here prevents that.
    if (platform::qt::isEscape(event)) return event->accept();
    QDialog::keyPressEvent(event);
}

bool TPathDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A name typed for a new folder is what Enter is meant for there; OK
    // would drop it.
    if (watched == Edit && event->type() == QEvent::KeyPress && !Edit->text().isEmpty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnCreateClick();
            // True stops the key here, so OK isn't pressed as well. With an empty field Enter
            // passes on and closes the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPathDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::qt::placeOnScreen(*this);
}

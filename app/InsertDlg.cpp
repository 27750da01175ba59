#include "InsertDlg.h"

#include "Main.h"
#include "Path.h"

#include "maps/InsertPrefix.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/DirectoryListBox.h"
#include "platform/qt/FileListBox.h"
#include "platform/qt/QtText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::qt::fromNativePath;
using platform::qt::toNativePath;
using platform::qt::toQString;

TInsertDialog::TInsertDialog(TMainForm& owner)
    : QDialog(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_owner(owner)
{
    setWindowTitle("Insert Files");

    DirectoryListBox = new platform::qt::DirectoryListBox(this);
    DirectoryListBox->setObjectName("DirectoryListBox");
    FileListBox = new platform::qt::FileListBox(this);
    FileListBox->setObjectName("FileListBox");
    // Linked before the dialog listens, so the files have followed the
    // folder by the time DirectoryListBoxChange runs.
    FileListBox->setDirList(DirectoryListBox);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont large("Arial");
    large.setPixelSize(20);
    Memo->setFont(large);
    Memo->setPlainText(toQString(maps::InsertOutsideText));
    Memo->hide();

    for (QWidget* box :
         {static_cast<QWidget*>(DirectoryListBox), static_cast<QWidget*>(FileListBox), static_cast<QWidget*>(Memo)})
        box->setFixedSize(220, 240);

    Label1 = new QLabel("Preceding Extract Path", this);
    Label1->setObjectName("Label1");
    LblPreceding = new QLabel(this);
    LblPreceding->setObjectName("LblPreceding");
    LblPreceding->setFixedWidth(280);

    BtnOK = new QPushButton("OK", this);
    BtnOK->setObjectName("BtnOK");
    BtnCancel = new QPushButton("Cancel", this);
    BtnCancel->setObjectName("BtnCancel");
    for (QPushButton* button : {BtnOK, BtnCancel}) button->setFixedWidth(75);
    // Enter elsewhere than in the folder list, which keeps it for opening a
    // folder; a button that has the focus takes it itself.
    BtnOK->setDefault(true);

    // Everything but the buttons, which stay in sight on a small screen.
    QWidget* body = platform::qt::makeDialogBody(*this);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(DirectoryListBox, 0, 0);
    // The text takes the file list's place when the list cannot be used.
    grid->addWidget(FileListBox, 0, 1);
    grid->addWidget(Memo, 0, 1);
    auto* prefixRow = new QHBoxLayout;
    prefixRow->addWidget(Label1);
    prefixRow->addWidget(LblPreceding);
    prefixRow->addStretch();
    grid->addLayout(prefixRow, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(body);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(DirectoryListBox, &platform::qt::DirectoryListBox::directoryChanged, this,
            &TInsertDialog::DirectoryListBoxChange);
    connect(BtnOK, &QPushButton::clicked, this, &TInsertDialog::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TInsertDialog::BtnCancelClick);

    platform::guarded([this] { FormCreate(); });
}

void TInsertDialog::FormCreate()
{
    m_installPath = platform::readInstallPath(m_owner.settingsFile());
    // An empty path leaves the list where it is, on the working directory.
    if (!m_installPath.empty() && !DirectoryListBox->setDirectory(fromNativePath(m_installPath))) {
        // The list stays on the working directory, which is no folder under
        // an install path that does not exist: offer nothing from it, so no
        // entry can point outside the game.
        showFiles(false);
        setPrefix(std::nullopt);
        throw platform::Error(maps::invalidInstallPathText(m_installPath));
    }
    // Also when the install folder itself did not count as inside (a path
    // written with a trailing separator): users know the dialog opens on "/".
    setPrefix("/");
}

void TInsertDialog::DirectoryListBoxChange()
{
    platform::guarded([this] {
        std::optional<std::string> prefix =
            maps::insertPrefix(toNativePath(DirectoryListBox->directory()), m_installPath);
        showFiles(prefix.has_value());
        setPrefix(std::move(prefix));
    });
}

void TInsertDialog::BtnOKClick()
{
    platform::guarded([this] {
        // A list put aside (outside the install path) has no selection the
        // user made.
        std::vector<std::string> picked;
        if (FileListBox->isEnabled())
            for (const QString& name : FileListBox->selectedFileNames()) picked.push_back(toNativePath(name));
        if (!maps::insertPicked(m_owner.intake(), m_prefix, picked)) {
            platform::prompts().message(std::string(maps::NothingPickedText), platform::applicationTitle(),
                                        platform::Icon::None, platform::Buttons::Ok);
            return;
        }
        m_owner.showCustom();
        accept();
    });
}

void TInsertDialog::BtnCancelClick() { reject(); }

void TInsertDialog::setPrefix(std::optional<std::string> prefix)
{
    m_prefix = std::move(prefix);
    LblPreceding->setText(toQString(maps::prefixLabel(m_prefix)));
}

void TInsertDialog::showFiles(bool inside)
{
    FileListBox->setEnabled(inside);
    FileListBox->setVisible(inside);
    Memo->setVisible(!inside);
}

void TInsertDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::qt::placeOnScreen(*this);
}

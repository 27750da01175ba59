#include "Path.h"

#include "Main.h"
#include "PathDlg.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/DirectoryListBox.h"
#include "platform/qt/QtText.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <vector>

using platform::qt::fromNativePath;
using platform::qt::toNativePath;

namespace {

QPushButton* makeButton(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

bool namesDirectory(const QLineEdit* field)
{
    return !field->text().isEmpty() && platform::directoryExists(toNativePath(field->text()));
}

void plainNotice(const std::string& text)
{
    platform::prompts().message(text, platform::applicationTitle(), platform::Icon::None, platform::Buttons::Ok);
}

// Whether install holds the game's first archive, main/pak0.pak, each of
// the two names in any letter case (the game was made for Windows).
bool holdsPak0(const std::string& install)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Stepped with an error code: a folder that cannot be read holds nothing.
    const auto findIn = [&error](const fs::path& folder, const char* name, bool wantFolder) {
        std::vector<fs::path> found;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code kind;
            // ASCII letters only, whatever the user's locale folds.
            if (platform::equalIgnoringCase(it->path().filename().string(), name) &&
                (wantFolder ? it->is_directory(kind) : it->is_regular_file(kind)))
                found.push_back(it->path());
        }
        error.clear();
        return found;
    };
    for (const fs::path& main : findIn(install, "main", true))
        if (!findIn(main, "pak0.pak", false).empty()) return true;
    return false;
}

} // namespace

TPathForm::TPathForm(TMainForm& owner)
    : QDialog(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_owner(owner)
{
    setWindowTitle("Setup Path");

    Label1 = new QLabel("Kingpin Install Path", this);
    Label4 = new QLabel("!!! Important !!!", this);
    Label4->setStyleSheet("color: red;");
    EditInstall = new QLineEdit(this);
    EditInstall->setObjectName("EditInstall");
    Label2 = new QLabel("Default Path to Save Zip/SFX", this);
    EditExtract = new QLineEdit(this);
    EditExtract->setObjectName("EditExtract");
    Label3 = new QLabel("Default Map Path", this);
    EditMap = new QLineEdit(this);
    EditMap->setObjectName("EditMap");
    BtnOK = makeButton("BtnOK", "OK", this);
    // Enter in a field; a button that has the focus takes it itself.
    BtnOK->setDefault(true);
    BitBtnInstall = makeButton("BitBtnInstall", "...", this);
    BitBtnExtract = makeButton("BitBtnExtract", "...", this);
    BitBtnMap = makeButton("BitBtnMap", "...", this);
    for (QPushButton* small : {BitBtnInstall, BitBtnExtract, BitBtnMap}) small->setFixedWidth(25);
    for (QLineEdit* edit : {EditInstall, EditExtract, EditMap}) edit->setMinimumWidth(300);

    // Everything but OK, which stays in sight on a small screen.
    QWidget* body = platform::qt::makeDialogBody(*this);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* firstLabels = new QHBoxLayout;
    firstLabels->addWidget(Label1);
    firstLabels->addWidget(Label4);
    firstLabels->addStretch();
    grid->addLayout(firstLabels, 0, 0, 1, 2);
    grid->addWidget(EditInstall, 1, 0);
    grid->addWidget(BitBtnInstall, 1, 1);
    grid->addWidget(Label2, 2, 0, 1, 2);
    grid->addWidget(EditExtract, 3, 0);
    grid->addWidget(BitBtnExtract, 3, 1);
    grid->addWidget(Label3, 4, 0, 1, 2);
    grid->addWidget(EditMap, 5, 0);
    grid->addWidget(BitBtnMap, 5, 1);
    auto* column = new QVBoxLayout(this);
    column->addWidget(body);
    column->addWidget(BtnOK, 0, Qt::AlignHCenter);
    column->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(EditInstall, EditExtract);
    setTabOrder(EditExtract, EditMap);
    setTabOrder(EditMap, BtnOK);
    setTabOrder(BtnOK, BitBtnInstall);
    setTabOrder(BitBtnInstall, BitBtnExtract);
    setTabOrder(BitBtnExtract, BitBtnMap);

    connect(BtnOK, &QPushButton::clicked, this, &TPathForm::BtnOKClick);
    connect(BitBtnInstall, &QPushButton::clicked, this, &TPathForm::BitBtnInstallClick);
    connect(BitBtnExtract, &QPushButton::clicked, this, &TPathForm::BitBtnExtractClick);
    connect(BitBtnMap, &QPushButton::clicked, this, &TPathForm::BitBtnMapClick);

    platform::guarded([this] { FormCreate(); });
}

void TPathForm::FormCreate()
{
    const platform::IniFile ini(m_owner.settingsFile());
    EditInstall->setText(fromNativePath(ini.readString(platform::InstallPathSection, platform::InstallPathKey, "")));
    EditExtract->setText(fromNativePath(ini.readString("Path", "DefaultExtractPath", "")));
    EditMap->setText(fromNativePath(ini.readString("Path", "DefaultMapPath", "")));
}

void TPathForm::BtnOKClick()
{
    platform::guarded([this] {
        // Only an empty field is refused: blanks and folders that do not
        // exist (yet) are the user's business.
        if (EditInstall->text().isEmpty()) return plainNotice("Please input Kingpin path.");
        if (EditExtract->text().isEmpty()) return plainNotice("Please input Zip/SFX path.");
        if (EditMap->text().isEmpty()) return plainNotice("Please input map path.");
        // A folder that is not the game's gives stock lists of nothing and
        // packs nothing; but it may be one still to be filled, so it is asked.
        const std::string install = toNativePath(EditInstall->text());
        if (!holdsPak0(install) &&
            platform::prompts().message("The Kingpin folder " + install +
                                            " has no main/pak0.pak: it does not look like the game's folder, where "
                                            "the stock lists and the packing look for the game's files.\n\n"
                                            "Keep this folder anyway?",
                                        platform::applicationTitle(), platform::Icon::Warning,
                                        platform::Buttons::YesNo) != platform::Answer::Yes)
            return;
        platform::IniFile ini(m_owner.settingsFile());
        ini.writeString(platform::InstallPathSection, platform::InstallPathKey, toNativePath(EditInstall->text()));
        ini.writeString("Path", "DefaultExtractPath", toNativePath(EditExtract->text()));
        ini.writeString("Path", "DefaultMapPath", toNativePath(EditMap->text()));
        accept();
    });
}

void TPathForm::choosePath(QLineEdit* field, const QString& caption, const QString& start)
{
    TPathDialog chooser(this);
    chooser.setWindowTitle(caption);
    if (!start.isEmpty()) chooser.DirectoryListBox->setDirectory(start);
    chooser.exec();
    field->setText(chooser.DirectoryListBox->directory());
}

void TPathForm::BitBtnInstallClick()
{
    platform::guarded([this] {
        choosePath(EditInstall, "Select Kingpin Install Path",
                   namesDirectory(EditInstall) ? EditInstall->text() : QString());
    });
}

void TPathForm::BitBtnExtractClick()
{
    platform::guarded([this] {
        QString start = namesDirectory(EditExtract) ? EditExtract->text() : QString();
        // Releases are mostly kept beside the game: start there when nothing
        // better is known.
        if (namesDirectory(EditInstall) && EditExtract->text().isEmpty())
            start = QDir::cleanPath(EditInstall->text() + "/..");
        choosePath(EditExtract, "Select Extract Path", start);
    });
}

void TPathForm::BitBtnMapClick()
{
    platform::guarded([this] {
        QString start = namesDirectory(EditMap) ? EditMap->text() : QString();
        // Maps mostly live in the game's map folder: start there when nothing
        // better is known, else in the game's folder.
        if (namesDirectory(EditInstall) && EditMap->text().isEmpty()) {
            const QString maps = EditInstall->text() + "/main/maps";
            start = QFileInfo(maps).isDir() ? maps : EditInstall->text();
        }
        choosePath(EditMap, "Select Map Path", start);
    });
}

void TPathForm::keyPressEvent(QKeyEvent* event)
{
    if (platform::qt::isEscape(event)) return event->accept();
    QDialog::keyPressEvent(event);
}

void TPathForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::qt::placeOnScreen(*this);
}

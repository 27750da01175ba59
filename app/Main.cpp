#include "Main.h"

#include "About.h"
#include "InsertDlg.h"
#include "Load.h"
#include "packaging/PasswordDlg.h"
#include "Path.h"
#include "packaging/Progress.h"
#include "packaging/SFX.h"

#include "maps/BspReader.h"
#include "maps/DeepScan.h"
#include "maps/MapReader.h"
#include "maps/StockListBuilder.h"
#include "maps/StockLists.h"
#include "packaging/PackRun.h"
#include "platform/Error.h"
#include "platform/Hooks.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

using platform::qt::toQString;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle("Trovelin");
    setFont(QFont("MS Sans Serif", 8));
    resize(640, 480);
    setMinimumSize(360, 220);
    platform::qt::centreOnScreen(*this);

    createMenu();
    createToolBar();
    createPanels();
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    setStatusBar(StatusBar);

    OpenDialog.title = "Open Map File";
    OpenDialog.filter = "Map Files(*.map,*.bsp)|*.MAP;*.BSP";
    setUpZipMaster();

    platform::guarded([this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

void TMainForm::createMenu()
{
    MainMenu = menuBar();
    MainMenu->setObjectName("MainMenu");
    const auto item = [this](QMenu* menu, QAction*& action, const char* name, const char* text,
                             void (TMainForm::*handler)()) {
        action = menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
    };
    // Only the ampersands written here make access keys.
    MMFile = MainMenu->addMenu("&File");
    item(MMFile, MMFileOpenMap, "MMFileOpenMap", "Open/Add Map...", &TMainForm::MMFileOpenMapClick);
    item(MMFile, MMFileClear, "MMFileClear", "Clear All", &TMainForm::MMFileClearClick);
    MMFile->addSeparator();
    item(MMFile, MMFileExtractTo, "MMFileExtractTo", "Extract to ZIP...", &TMainForm::MMFileExtractToClick);
    item(MMFile, MMFileConvertSFX, "MMFileConvertSFX", "Auto Convert to SFX", &TMainForm::MMFileConvertSFXClick);
    MMFileConvertSFX->setCheckable(true);
    MMFile->addSeparator();
    item(MMFile, MMFileExit, "MMFileExit", "Exit", &TMainForm::MMFileExitClick);
    MMEdit = MainMenu->addMenu("&Edit");
    item(MMEdit, MMEditInsert, "MMEditInsert", "Insert...", &TMainForm::MMEditInsertClick);
    MMSetup = MainMenu->addMenu("&Setup");
    item(MMSetup, MMSetupPath, "MMSetupPath", "Path...", &TMainForm::MMSetupPathClick);
    item(MMSetup, MMSetupSFX, "MMSetupSFX", "SFX Options", &TMainForm::MMSetupSFXClick);
    item(MMSetup, MMSetupDeepScan, "MMSetupDeepScan", "Deep Scan", &TMainForm::MMSetupDeepScanClick);
    MMSetupDeepScan->setCheckable(true);
    item(MMSetup, MMSetupStockLists, "MMSetupStockLists", "Build Stock Lists...", &TMainForm::MMSetupStockListsClick);
    MMHelp = MainMenu->addMenu("&Help");
    item(MMHelp, MMHelpAbout, "MMHelpAbout", "About", &TMainForm::MMHelpAboutClick);
}

void TMainForm::createToolBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName("ToolBar");
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setFixedHeight(28);
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->setStyleSheet("QToolBar { border-top: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }");
    addToolBar(Qt::TopToolBarArea, ToolBar);

    const auto button = [this](QToolButton*& b, const char* name, QStyle::StandardPixmap picture, const char* tip,
                               void (TMainForm::*handler)()) {
        b = new QToolButton(ToolBar);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setFixedSize(23, 22);
        b->setIcon(style()->standardIcon(picture));
        if (*tip) b->setToolTip(tip);
        connect(b, &QToolButton::clicked, this, handler);
        ToolBar->addWidget(b);
    };
    button(SBOpen, "SBOpen", QStyle::SP_DialogOpenButton, "Open/Add Map", &TMainForm::SBOpenClick);
    button(SBClear, "SBClear", QStyle::SP_TrashIcon, "Clear All", &TMainForm::SBClearClick);
    ToolBar->addSeparator();
    button(SBExtract, "SBExtract", QStyle::SP_DialogSaveButton, "Extract", &TMainForm::SBExtractClick);
    ToolBar->addSeparator();
    button(SBInsert, "SBInsert", QStyle::SP_FileIcon, "", &TMainForm::SBInsertClick);
    SBInsert->setFixedSize(84, 22);
    SBInsert->setText("INSERT");
    SBInsert->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QFont bold = SBInsert->font();
    bold.setBold(true);
    SBInsert->setFont(bold);
    ToolBar->addSeparator();
    button(SBPath, "SBPath", QStyle::SP_DirIcon, "Path", &TMainForm::SBPathClick);
    button(SBSfxOptions, "SBSfxOptions", QStyle::SP_FileDialogDetailedView, "SFX Options",
           &TMainForm::SBSfxOptionsClick);
    button(SBAbout, "SBAbout", QStyle::SP_MessageBoxInformation, "About", &TMainForm::SBAboutClick);
}

void TMainForm::createPanels()
{
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The panel scrolls when the window is too low for it, so its check
    // boxes are never squeezed out of reach.
    auto* panelScroll = new QScrollArea(central);
    panelScroll->setObjectName("Panel1Scroll");
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setWidgetResizable(true);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelScroll->setFixedWidth(120);
    Panel1 = new QFrame;
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::NoFrame);
    // As wide as the scroll area shows it, whatever its contents would like.
    Panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(Panel1);
    column->setContentsMargins(4, 4, 4, 4);

    Label1 = new QLabel("Map List", Panel1);
    ListBoxMap = new QListWidget(Panel1);
    ListBoxMap->setObjectName("ListBoxMap");

    const auto box = [](QCheckBox*& b, const char* name, const char* caption, bool ticked, QWidget* group) {
        b = new QCheckBox(caption, group);
        b->setObjectName(name);
        b->setChecked(ticked);
        group->layout()->addWidget(b);
    };
    GroupBox1 = new QGroupBox("Check For", Panel1);
    new QVBoxLayout(GroupBox1);
    box(CBTextures, "CBTextures", "Textures", true, GroupBox1);
    box(CBSounds, "CBSounds", "Sounds", true, GroupBox1);
    box(CBSky, "CBSky", "Sky", true, GroupBox1);
    GroupBox2 = new QGroupBox("Include", Panel1);
    new QVBoxLayout(GroupBox2);
    box(CBBsp, "CBBsp", ".Bsp", true, GroupBox2);
    box(CBMap, "CBMap", ".Map", false, GroupBox2);

    column->addWidget(Label1);
    column->addWidget(ListBoxMap, 1);
    column->addWidget(GroupBox1);
    column->addWidget(GroupBox2);
    panelScroll->setWidget(Panel1);

    Custom = new QPlainTextEdit(central);
    Custom->setObjectName("Custom");
    Custom->setReadOnly(true);
    Custom->setLineWrapMode(QPlainTextEdit::NoWrap);
    Custom->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Custom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Custom->setFont(QFont("MS Sans Serif", 10));

    row->addWidget(panelScroll);
    row->addWidget(Custom, 1);
    setCentralWidget(central);
}

std::string TMainForm::settingsFile() const { return platform::besideProgram(m_appDir, "trovelin.ini"); }

void TMainForm::FormCreate()
{
    m_appDir = platform::currentDirectory();
    Custom->appendPlainText("Welcome!");
    setLoadedState(false);
    if (!platform::fileExists(settingsFile())) MMSetupPathClick();
    m_intake = std::make_unique<maps::MapIntake>();
    m_intake->readBsp = [this](const std::string& path) { ReadBspFile(path); };
    m_intake->readMap = [this](const std::string& path) { ReadMapFile(path); };
    maps::loadStockLists(m_appDir, m_intake->stock);
    // Deep scan: off unless the settings say "1".
    MMSetupDeepScan->setChecked(platform::IniFile(settingsFile()).readString("Options", "DeepScan", "0") == "1");
}

void TMainForm::FormClose() { m_intake.reset(); }

void TMainForm::closeEvent(QCloseEvent* event)
{
    platform::guarded([this] { FormClose(); });
    event->accept();
}

maps::MapIntake& TMainForm::intake()
{
    if (!m_intake) throw platform::Error("The map lists were not created");
    return *m_intake;
}

maps::IntakeOptions TMainForm::intakeOptions() const
{
    maps::IntakeOptions options;
    options.textures = CBTextures->isChecked();
    options.sounds = CBSounds->isChecked();
    options.sky = CBSky->isChecked();
    options.bsp = CBBsp->isChecked();
    options.map = CBMap->isChecked();
    options.deep = MMSetupDeepScan->isChecked();
    return options;
}

void TMainForm::setLoadedState(bool loaded)
{
    for (QAction* action : {MMFileExtractTo, MMFileClear, MMEditInsert}) action->setEnabled(loaded);
    for (QToolButton* button : {SBClear, SBExtract, SBInsert}) button->setEnabled(loaded);
}

void TMainForm::showLists()
{
    ListBoxMap->clear();
    for (const std::string& name : m_intake->loadedMaps) ListBoxMap->addItem(toQString(name));
    showCustom();
}

void TMainForm::showCustom()
{
    QStringList lines;
    for (const std::string& entry : intake().custom) lines << toQString(entry);
    Custom->setPlainText(lines.join(u'\n'));
}

void TMainForm::ReadBspFile(const std::string& path) { maps::readBspFile(path, intake().found); }

void TMainForm::ReadMapFile(const std::string& path) { maps::readMapFile(path, intake().found); }

void TMainForm::MMFileOpenMapClick()
{
    platform::guarded([this] {
        maps::MapIntake& lists = intake();
        OpenDialog.initialDir = platform::IniFile(settingsFile()).readString("Path", "DefaultMapPath", m_appDir);
        const std::optional<std::string> chosen = platform::prompts().openFile(OpenDialog);
        if (!chosen) return;
        const maps::IntakeOptions options = intakeOptions();
        if (options.deep) lists.installPath = platform::readInstallPath(settingsFile());
        if (!lists.addMap(*chosen, options)) return;
        showLists();
        setLoadedState(true);
        // Deep scan: what packing would miss, before the user packs.
        if (options.deep) StatusBar->showMessage(toQString(maps::missingOnDiskText(lists.missingOnDisk().size())));
    });
}

void TMainForm::MMFileClearClick()
{
    platform::guarded([this] {
        setLoadedState(false);
        Custom->clear();
        if (m_intake) m_intake->clear();
        ListBoxMap->clear();
    });
}

void TMainForm::MMFileConvertSFXClick()
{
    // The item is checkable, so Qt has already moved its check mark when
    // this runs; packing reads the mark from the item itself.
}

void TMainForm::MMFileExitClick() { close(); }

void TMainForm::MMSetupPathClick()
{
    platform::guarded([this] {
        TPathForm form(*this);
        form.exec();
    });
}

void TMainForm::MMSetupSFXClick()
{
    platform::guarded([this] {
        TSFXForm form(this, m_appDir);
        form.exec();
    });
}

void TMainForm::MMSetupStockListsClick()
{
    platform::guarded([this] {
        maps::MapIntake& lists = intake();
        const std::string install = platform::readInstallPath(settingsFile());
        if (install.empty()) {
            platform::showError("No install path is set. Choose it with Setup, Path... first.");
            return;
        }
        maps::StockBuild build;
        std::string error;
        if (!maps::buildStockNames(install, build, error)) {
            platform::showError("The stock lists could not be built: " + error + ". Nothing was changed.");
            return;
        }
        std::string skipped;
        for (const maps::PakProblem& p : build.paksSkipped) skipped += "\n" + p.path + ": " + p.reason;
        if (build.paksRead.empty()) {
            platform::showError("No .pak archive could be read in " + build.gameFolder +
                                ". The stock lists were not changed." + (skipped.empty() ? "" : "\n" + skipped));
            return;
        }
        bool exist = false;
        for (const char* name : maps::StockFileNames)
            exist = exist || platform::fileExists(platform::besideProgram(m_appDir, name));
        if (exist && platform::prompts().message(
                         "Replace the stock lists in " + m_appDir + " with the names found in " +
                             std::to_string(build.paksRead.size()) + " .pak archive(s) of " + build.gameFolder + "?",
                         platform::applicationTitle(), platform::Icon::Question,
                         platform::Buttons::YesNo) != platform::Answer::Yes)
            return;
        if (!maps::writeStockNames(m_appDir, build.names, error)) {
            platform::showError("The stock lists could not be written: " + error + ". The old lists are kept.");
            return;
        }
        // Maps added from now on are weighed against the new lists.
        lists.stock = maps::StockLists{};
        maps::loadStockLists(m_appDir, lists.stock);
        std::string text = "Stock lists built from " + std::to_string(build.paksRead.size()) +
                           " .pak archive(s): " + std::to_string(build.names.textures.size()) + " textures, " +
                           std::to_string(build.names.sounds.size()) + " sounds, " +
                           std::to_string(build.names.skys.size()) + " skies.";
        if (!skipped.empty()) text += "\n\nThese archives were skipped:" + skipped;
        platform::prompts().message(text, platform::applicationTitle(),
                                    skipped.empty() ? platform::Icon::Information : platform::Icon::Warning,
                                    platform::Buttons::Ok);
    });
}

void TMainForm::MMSetupDeepScanClick()
{
    // Checkable: Qt has already moved the mark when this runs.
    platform::guarded([this] {
        platform::IniFile(settingsFile()).writeString("Options", "DeepScan", MMSetupDeepScan->isChecked() ? "1" : "0");
    });
}

void TMainForm::MMFileExtractToClick()
{
    platform::guarded([this] { extractTo(); });
}

void TMainForm::MMEditInsertClick()
{
    platform::guarded([this] {
        TInsertDialog dialog(*this);
        dialog.exec();
    });
}

void TMainForm::MMHelpAboutClick()
{
    platform::guarded([this] {
        TAboutForm about(this);
        about.exec();
    });
}

void TMainForm::SBOpenClick() { MMFileOpenMapClick(); }
void TMainForm::SBClearClick() { MMFileClearClick(); }
void TMainForm::SBExtractClick() { MMFileExtractToClick(); }
void TMainForm::SBInsertClick() { MMEditInsertClick(); }
void TMainForm::SBPathClick() { MMSetupPathClick(); }
void TMainForm::SBSfxOptionsClick() { MMSetupSFXClick(); }
void TMainForm::SBAboutClick() { MMHelpAboutClick(); }

void TMainForm::setUpZipMaster()
{
    using namespace zipmaster;
    ZipMaster = std::make_unique<TZipMaster>(this);
    ZipMaster->SetVerbose(false);
    ZipMaster->SetTrace(false);
    ZipMaster->SetAddCompLevel(9);
    ZipMaster->SetAddOptions({AddDirNames});
    ZipMaster->SetExtrOptions({});
    ZipMaster->SetUnattended(false);
    ZipMaster->SetSFXPath("ZipSFX.bin");
    ZipMaster->SetSFXOverWriteMode(OvrConfirm);
    ZipMaster->SetSFXCaption("Install Kingpin Map");
    ZipMaster->SetKeepFreeOnDisk1(0);
    ZipMaster->SetVersionInfo("1.60 N");
    ZipMaster->SetAddStoreSuffixes({assGIF, assPNG, assZ, assZIP, assZOO, assARC, assLZH, assARJ, assTAZ, assTGZ,
                                    assLHA, assRAR, assACE, assCAB, assGZ, assGZIP, assJAR});
    // Whoever packs with a password types it here.
    SetPasswordDialogRunner(packaging::runPasswordWindow);
    ZipMaster->OnProgress = [this](TZipMaster* sender, ProgressType type, const std::string& name, int32_t size) {
        ZipMasterProgress(sender, type, name, size);
    };
    ZipMaster->OnMessage = [this](TZipMaster* sender, int32_t code, const std::string& text) {
        ZipMasterMessage(sender, code, text);
    };
}

namespace {

// The save dialog gives a name typed without extension the default one; a
// name that reaches the command some other way gets the same.
std::string withZipExtension(const std::string& name)
{
    const size_t slash = name.rfind(platform::NativeSeparator);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
    return name + ".zip";
}

} // namespace

void TMainForm::extractTo()
{
    // The windows stay live while packing, so the command can be asked for
    // again meanwhile; the component would refuse that run anyway.
    if (m_extracting) return;
    const platform::IniFile ini(settingsFile());
    ExtractDialog.initialDir = ini.readString("Path", "DefaultExtractPath", m_appDir);
    const std::string install = ini.readString(platform::InstallPathSection, platform::InstallPathKey, "");
    ExtractDialog.title = "Extract to ...";
    ExtractDialog.filter = "Zip Files (*.zip)|*.zip";
    ExtractDialog.defaultExt = "zip";
    const std::optional<std::string> chosen = platform::prompts().saveFile(ExtractDialog);
    if (!chosen) return;
    ExtractDialog.fileName = *chosen;
    const std::string archive = withZipExtension(*chosen);

    // Whatever ends the command, the progress window and "Packing..." go with it.
    struct EndOfRun {
        TMainForm& form;
        ~EndOfRun() { form.endRun(); }
    } endOfRun{*this};
    m_extracting = true;
    m_cancelled = false;
    m_progress = new TProgressForm(this);
    connect(m_progress, &TProgressForm::cancelClicked, this, [this] {
        m_cancelled = true;
        ZipMaster->SetCancelRequested(true);
    });
    StatusBar->showMessage("Packing...");
    m_progress->show();
    platform::processEvents(); // drawn before the first file is read

    const packaging::PackOutcome outcome = packaging::packCustomList(*ZipMaster, intake(), archive, install);
    if (m_cancelled) {
        // The archive is as it was before; nothing is converted.
        endRun();
        platform::prompts().message("Cancelled.", "Information", platform::Icon::Information, platform::Buttons::Ok);
        return;
    }
    if (!outcome.written()) {
        // Nothing to convert: the conversion would only add a message that
        // misleads ("no zip file specified"), or turn an older archive of
        // that name into a program. The run ends with why, said once.
        endRun();
        if (outcome.problems.empty() && !outcome.componentMessage.empty()) return; // it said so itself
        platform::showError(packaging::notWrittenText(outcome, archive));
        return;
    }
    if (!outcome.problems.empty()) {
        // Otherwise "Done." would pass a broken package off as complete.
        // Each with what listed it, so the user knows which map to fix.
        std::string text = "These files could not be packed:";
        for (const packaging::PackProblem& p : outcome.problems)
            text += "\n" + p.text + (p.entry.empty() ? "" : " (" + p.why + ")");
        platform::showWarning(text);
    }

    bool converted = false;
    if (MMFileConvertSFX->isChecked()) {
        m_conversionMessages = 0;
        const int result = packaging::convertToProgram(*ZipMaster, ini, m_appDir);
        converted = result == 0;
        // Failures after the preconditions say nothing themselves.
        // With the system's reason when it gave one ("No space left on device").
        if (result != 0 && m_conversionMessages == 0) {
            const std::string& reason = ZipMaster->SFXFailureReason();
            platform::showError("The self-extracting program could not be made (result code " + std::to_string(result) +
                                (reason.empty() ? "" : ": " + reason) +
                                "). The ZIP archive is left in place: " + ZipMaster->ZipFileName());
        }
    }

    endRun();
    // Stays once "Done." is gone, so what was written can still be read.
    StatusBar->showMessage(toQString(writtenSummary(archive, converted)));
    platform::prompts().message("Done.", "Information", platform::Icon::Information, platform::Buttons::Ok);
}

std::string TMainForm::writtenSummary(const std::string& archive, bool converted) const
{
    // Once converted, the component names the program.
    const std::string file = converted ? ZipMaster->ZipFileName() : archive;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(file, error);
    std::string text = packaging::writtenText(file, ZipMaster->DirEntries().size(), error ? 0 : size);
    if (converted) {
        // The conversion removes the ZIP as HowToDelete says, and does not
        // tell whether that worked.
        if (platform::fileExists(archive)) text += "; the ZIP is still there: " + archive;
        else if (ZipMaster->HowToDelete() == zipmaster::htdAllowUndo) text += "; the ZIP went to the Trash";
        else text += "; the ZIP was deleted";
    }
    return text;
}

void TMainForm::endRun()
{
    // Once only: what the status bar says after the run stays.
    if (!m_extracting) return;
    m_extracting = false;
    if (m_progress) {
        m_progress->close();
        delete m_progress.data();
    }
    StatusBar->clearMessage();
}

void TMainForm::ZipMasterProgress(zipmaster::TZipMaster*, zipmaster::ProgressType ProgrType,
                                  const std::string& Filename, int32_t FileSize)
{
    using namespace zipmaster;
    TProgressForm* window = m_progress;
    const int64_t size = FileSize;
    switch (ProgrType) {
    case ProgressFileBegin:
        Counters.FCurrentSize = size;
        Counters.FCurrentDone = 0;
        if (window) {
            window->FileBeingZipped->setText(toQString(Filename));
            TProgressForm::setBar(window->ProgressBar1, packaging::BarMin);
        }
        break;
    case ProgressBytes:
        Counters.FCurrentDone += size;
        Counters.FTotalDone += size;
        if (window) {
            TProgressForm::setBar(window->ProgressBar1,
                                  Counters.FCurrentSize == 0
                                      ? packaging::BarMax
                                      : packaging::barPosition(Counters.FCurrentDone, Counters.FCurrentSize));
            if (Counters.FTotalSize != 0)
                TProgressForm::setBar(window->ProgressBar2,
                                      packaging::barPosition(Counters.FTotalDone, Counters.FTotalSize));
        }
        break;
    case ProgressBatchEnd:
        if (window) {
            window->FileBeingZipped->clear();
            TProgressForm::setBar(window->ProgressBar1, packaging::BarMin);
            window->Panel0->clear();
            window->Panel1->clear();
            TProgressForm::setBar(window->ProgressBar2, packaging::BarMin);
        }
        break;
    case ProgressFileTotal:
        if (window) window->Panel1->setText(toQString(packaging::fileCountText(size)));
        break;
    case ProgressSizeTotal:
        Counters.FTotalSize = size;
        Counters.FTotalDone = 0;
        if (window) {
            window->Panel0->setText(toQString(packaging::totalSizeText(size)));
            TProgressForm::setBar(window->ProgressBar2, packaging::BarMin);
        }
        break;
    default:
        break;
    }
}

void TMainForm::ZipMasterMessage(zipmaster::TZipMaster*, int32_t, const std::string&)
{
    // The component shows its own messages; the conversion's failure is only
    // reported when it said nothing itself.
    ++m_conversionMessages;
}

std::unique_ptr<TMainForm> startUp(const std::function<std::unique_ptr<TMainForm>()>& create)
{
    std::unique_ptr<TMainForm> form;
    // On the screen before anything else happens, and through the path setup
    // and the stock list warnings that creating the main window may show.
    TLoadForm splash;
    splash.showAndPaint();
    platform::setApplicationTitle("Trovelin");
    platform::guarded([&] { form = create ? create() : std::make_unique<TMainForm>(); });
    return form;
}

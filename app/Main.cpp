#include "Main.h"

#include "About.h"
#include "InsertDlg.h"
#include "Load.h"
#include "packaging/qt/PasswordDlg.h"
#include "Path.h"
#include "ReleaseNotesDlg.h"
#include "packaging/qt/Progress.h"
#include "packaging/qt/SFX.h"
#include "VerifyReport.h"

#include "maps/BspReader.h"
#include "maps/DeepScan.h"
#include "maps/MapPlace.h"
#include "maps/MapReader.h"
#include "maps/StockListBuilder.h"
#include "maps/StockLists.h"
#include "packaging/PackRun.h"
#include "packaging/ReleaseSize.h"
#include "platform/Error.h"
#include "platform/Hooks.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <filesystem>

using platform::qt::toQString;

namespace {

// The program's icon, in the sizes drawn into the program.
QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 64, 128}) icon.addFile(QString(":/icons/trovelin-%1.png").arg(size));
    return icon;
}

// The core's notices as the message boxes of map analysis, in their order.
void showNotices(const maps::Notices& notices)
{
    for (const maps::Notice& n : notices)
        n.kind == maps::NoticeKind::Error ? platform::showError(n.text) : platform::showWarning(n.text);
}

// The folder a file lies in.
std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// The dropped files that are maps, in the order given.
std::vector<std::string> droppedMaps(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        std::string path = platform::qt::toNativePath(url.toLocalFile());
        if (maps::isMapFile(path)) paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle("Trovelin");
    setFont(QFont("MS Sans Serif", 8));
    resize(640, 480);
    setMinimumSize(360, 220);
    platform::qt::centreOnScreen(*this);
    // Every window of the program, the dialogs too, shows its icon; startUp()
    // sets it first for the splash.
    QApplication::setWindowIcon(programIcon());
    setAcceptDrops(true);

    createMenu();
    createToolBar();
    createPanels();
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    setStatusBar(StatusBar);
    StatusMapLines = new QLabel(StatusBar);
    StatusMapLines->setObjectName("StatusMapLines");
    StatusBar->addPermanentWidget(StatusMapLines);
    StatusSize = new QLabel(StatusBar);
    StatusSize->setObjectName("StatusSize");
    StatusBar->addPermanentWidget(StatusSize); // messages never hide it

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
    MMFileRecent = MMFile->addMenu("Recent Maps");
    MMFileRecent->setObjectName("MMFileRecent");
    for (size_t i = 0; i < RecentMapsKept; ++i) {
        QAction* recent = MMFileRecent->addAction(QString());
        // The path in its own bytes, as the settings keep it.
        connect(recent, &QAction::triggered, this,
                [this, recent] { addMaps({recent->data().toByteArray().toStdString()}); });
    }
    // Files come and go while the program runs: their state is read anew
    // each time the menu opens.
    connect(MMFileRecent, &QMenu::aboutToShow, this, &TMainForm::showRecentMaps);
    item(MMFile, MMFileRescan, "MMFileRescan", "Rescan", &TMainForm::MMFileRescanClick);
    item(MMFile, MMFileClear, "MMFileClear", "Clear All", &TMainForm::MMFileClearClick);
    MMFile->addSeparator();
    item(MMFile, MMFileExtractTo, "MMFileExtractTo", "Extract to ZIP...", &TMainForm::MMFileExtractToClick);
    item(MMFile, MMFileConvertSFX, "MMFileConvertSFX", "Auto Convert to SFX", &TMainForm::MMFileConvertSFXClick);
    MMFileConvertSFX->setCheckable(true);
    item(MMFile, MMFileVerify, "MMFileVerify", "Verify Release...", &TMainForm::MMFileVerifyClick);
    MMFile->addSeparator();
    item(MMFile, MMFileExit, "MMFileExit", "Exit", &TMainForm::MMFileExitClick);
    MMEdit = MainMenu->addMenu("&Edit");
    item(MMEdit, MMEditInsert, "MMEditInsert", "Insert...", &TMainForm::MMEditInsertClick);
    MMSetup = MainMenu->addMenu("&Setup");
    item(MMSetup, MMSetupPath, "MMSetupPath", "Path...", &TMainForm::MMSetupPathClick);
    item(MMSetup, MMSetupSFX, "MMSetupSFX", "SFX Options", &TMainForm::MMSetupSFXClick);
    item(MMSetup, MMSetupDeepScan, "MMSetupDeepScan", "Deep Scan", &TMainForm::MMSetupDeepScanClick);
    MMSetupDeepScan->setCheckable(true);
    item(MMSetup, MMSetupReplaceArchive, "MMSetupReplaceArchive", "Replace Existing Archive",
         &TMainForm::MMSetupReplaceArchiveClick);
    MMSetupReplaceArchive->setCheckable(true);
    item(MMSetup, MMSetupVerifyAfter, "MMSetupVerifyAfter", "Verify After Packing",
         &TMainForm::MMSetupVerifyAfterClick);
    MMSetupVerifyAfter->setCheckable(true);
    item(MMSetup, MMSetupReleaseNotes, "MMSetupReleaseNotes", "Release &Notes...",
         &TMainForm::MMSetupReleaseNotesClick);
    item(MMSetup, MMSetupPackNotes, "MMSetupPackNotes", "Pack No&tes", &TMainForm::MMSetupPackNotesClick);
    MMSetupPackNotes->setCheckable(true);
    item(MMSetup, MMSetupFollowNextMaps, "MMSetupFollowNextMaps", "Follow Next Maps",
         &TMainForm::MMSetupFollowNextMapsClick);
    MMSetupFollowNextMaps->setCheckable(true);
    item(MMSetup, MMSetupStockLists, "MMSetupStockLists", "Build Stock Lists...", &TMainForm::MMSetupStockListsClick);
    MMHelp = MainMenu->addMenu("&Help");
    item(MMHelp, MMHelpAbout, "MMHelpAbout", "About", &TMainForm::MMHelpAboutClick);

    MMFileOpenMap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    MMFileExtractTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    MMEditInsert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    MMFileRescan->setShortcut(QKeySequence(Qt::Key_F5));
    MMFileExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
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
    PMMapDelete = new QAction("Delete", ListBoxMap);
    PMMapDelete->setObjectName("PMMapDelete");
    PMMapDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    // Only on the list: the key means nothing for the rest of the window.
    PMMapDelete->setShortcutContext(Qt::WidgetShortcut);
    connect(PMMapDelete, &QAction::triggered, this, &TMainForm::PMMapDeleteClick);
    ListBoxMap->addAction(PMMapDelete);
    ListBoxMap->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(ListBoxMap, &QListWidget::itemSelectionChanged, this, &TMainForm::showMapLines);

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
    // Read-only, yet the arrow keys move a cursor from line to line, whose
    // line is explained as the mouse's is.
    Custom->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Custom->setLineWrapMode(QPlainTextEdit::NoWrap);
    Custom->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Custom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Custom->setFont(QFont("MS Sans Serif", 10));
    Custom->viewport()->installEventFilter(this);
    connect(Custom, &QPlainTextEdit::cursorPositionChanged, this, &TMainForm::explainCursorLine);
    PMCustomLeaveOut = new QAction("Leave Out", Custom);
    PMCustomLeaveOut->setObjectName("PMCustomLeaveOut");
    PMCustomLeaveOut->setShortcut(QKeySequence(Qt::Key_Delete));
    // Only on the list, as the map list's Delete.
    PMCustomLeaveOut->setShortcutContext(Qt::WidgetShortcut);
    connect(PMCustomLeaveOut, &QAction::triggered, this, &TMainForm::PMCustomLeaveOutClick);
    Custom->addAction(PMCustomLeaveOut);
    PMCustomIncludeAgain = new QAction("Include Again", Custom);
    PMCustomIncludeAgain->setObjectName("PMCustomIncludeAgain");
    connect(PMCustomIncludeAgain, &QAction::triggered, this, &TMainForm::PMCustomIncludeAgainClick);
    Custom->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Custom, &QWidget::customContextMenuRequested, this, &TMainForm::showCustomMenu);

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
    showNotices(maps::loadStockLists(m_appDir, m_intake->stock));
    // Deep scan: off unless the settings say "1".
    MMSetupDeepScan->setChecked(platform::IniFile(settingsFile()).readString("Options", "DeepScan", "0") == "1");
    // Replacing the archive: off unless the settings say "1", so that an
    // existing archive is updated as documented.
    MMSetupReplaceArchive->setChecked(platform::IniFile(settingsFile()).readString("Options", "ReplaceArchive", "0") ==
                                      "1");
    // Off unless the settings say "1": the documented run ends with "Done.".
    MMSetupVerifyAfter->setChecked(platform::IniFile(settingsFile()).readString("Options", "VerifyAfterPacking", "0") ==
                                   "1");
    // Packing the notes: off unless the settings say "1", so that the archive
    // holds the listed files alone, as documented.
    MMSetupPackNotes->setChecked(platform::IniFile(settingsFile()).readString("Options", "PackNotes", "0") == "1");
    // Following next maps: off unless the settings say "1".
    MMSetupFollowNextMaps->setChecked(platform::IniFile(settingsFile()).readString("Options", "FollowNextMaps", "0") ==
                                      "1");
    loadRecentMaps();
    showRecentMaps();
    restoreWindow();
}

void TMainForm::FormClose() { m_intake.reset(); }

void TMainForm::closeEvent(QCloseEvent* event)
{
    rememberWindow();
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
    options.follow = MMSetupFollowNextMaps->isChecked();
    return options;
}

maps::IntakeOptions TMainForm::prepareIntake()
{
    const maps::IntakeOptions options = intakeOptions();
    if (options.deep || options.follow) intake().installPath = platform::readInstallPath(settingsFile());
    return options;
}

void TMainForm::listsChanged(const maps::IntakeOptions& options)
{
    showLists();
    setLoadedState(!m_intake->loadedMaps.empty() || !m_intake->custom.empty());
    // Deep scan: what packing would miss, before the user packs; the lines
    // showLists marked, unless there is no install folder to look in.
    if (!options.deep) return;
    const size_t missing =
        m_intake->installPath.empty() ? m_intake->missingOnDisk().size() : size_t(missingLines().size());
    StatusBar->showMessage(toQString(maps::missingOnDiskText(missing)));
}

void TMainForm::setLoadedState(bool loaded)
{
    for (QAction* action : {MMFileExtractTo, MMFileClear, MMEditInsert, MMFileRescan}) action->setEnabled(loaded);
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
    maps::MapIntake& lists = intake();
    QStringList lines;
    for (const std::string& entry : lists.custom) lines << toQString(entry);
    Custom->setPlainText(lines.join(u'\n'));

    // Only marks: the lines stay exactly what the maps listed.
    const std::string install = platform::readInstallPath(settingsFile());
    m_missing.clear();
    QStringList missing;
    if (!install.empty() && !lists.custom.empty()) {
        lists.installPath = install;
        const maps::InstallFiles& files = lists.installFiles();
        for (size_t i = 0; i < lists.custom.size(); ++i) {
            const std::string& entry = lists.custom[i];
            if (!files.missingOnDisk(entry)) continue;
            m_missing << int(i);
            missing << toQString(entry);
        }
    }
    markLines();
    StatusBar->setToolTip(missing.isEmpty() ? QString()
                                            : "Missing under " + toQString(install) + ":\n" + missing.join(u'\n'));
    StatusSize->setText(install.empty() || lists.custom.empty()
                            ? QString()
                            : toQString(packaging::releaseSizeText(
                                  packaging::measureRelease(lists.packedEntries(), lists.installFiles()))));
}

void TMainForm::markLines()
{
    const maps::MapIntake& lists = intake();
    QList<int> mapLines;
    const QList<QListWidgetItem*> selected = ListBoxMap->selectedItems();
    if (!selected.isEmpty())
        for (const size_t line : lists.linesOf(selected.front()->text().toStdString())) mapLines << int(line);
    QList<QTextEdit::ExtraSelection> marks;
    for (size_t i = 0; i < lists.custom.size(); ++i) {
        const bool missing = m_missing.contains(int(i)), out = lists.leftOut.contains(lists.custom[i]),
                   ofMap = mapLines.contains(int(i));
        if (!missing && !out && !ofMap) continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(Custom->document()->findBlockByNumber(int(i)));
        mark.cursor.select(QTextCursor::LineUnderCursor);
        if (missing) {
            mark.format.setForeground(QColor(Qt::red));
            mark.format.setFontStrikeOut(true);
        }
        // Left out wins over missing: packing does not look for it.
        if (out) mark.format.setForeground(Custom->palette().color(QPalette::Disabled, QPalette::Text));
        if (ofMap) mark.format.setBackground(QColor(0xff, 0xee, 0xa8));
        marks << mark;
    }
    Custom->setExtraSelections(marks);
}

void TMainForm::showMapLines()
{
    platform::guarded([this] {
        if (!m_intake) return;
        markLines();
        const QList<QListWidgetItem*> selected = ListBoxMap->selectedItems();
        if (selected.isEmpty()) return StatusMapLines->clear();
        const size_t n = m_intake->linesOf(selected.front()->text().toStdString()).size();
        StatusMapLines->setText(selected.front()->text() + ": " + QString::number(n) + (n == 1 ? " line" : " lines"));
    });
}

QList<int> TMainForm::chosenLines() const
{
    const QTextCursor cursor = Custom->textCursor();
    const QTextBlock first = Custom->document()->findBlock(cursor.selectionStart());
    const QTextBlock last = Custom->document()->findBlock(cursor.selectionEnd());
    QList<int> lines;
    for (int line = first.blockNumber(); line <= last.blockNumber(); ++line) lines << line;
    return lines;
}

void TMainForm::leaveOut(bool out)
{
    maps::MapIntake& lists = intake();
    bool changed = false;
    for (const int line : chosenLines()) {
        if (line < 0 || size_t(line) >= lists.custom.size()) continue;
        const std::string& entry = lists.custom[size_t(line)];
        if (out == lists.leftOut.contains(entry)) continue;
        if (out) lists.leftOut.add(entry);
        else lists.leftOut.remove(entry);
        changed = true;
    }
    if (!changed) return;
    markLines();
    StatusSize->setText(
        toQString(packaging::releaseSizeText(packaging::measureRelease(lists.packedEntries(), lists.installFiles()))));
}

void TMainForm::PMCustomLeaveOutClick()
{
    platform::guarded([this] { leaveOut(true); });
}

void TMainForm::PMCustomIncludeAgainClick()
{
    platform::guarded([this] { leaveOut(false); });
}

void TMainForm::showCustomMenu(const QPoint& at)
{
    platform::guarded([this, at] {
        // The line clicked, unless the click is inside the selection.
        const QTextCursor clicked = Custom->cursorForPosition(at);
        const QTextCursor cursor = Custom->textCursor();
        if (!cursor.hasSelection() || clicked.position() < cursor.selectionStart() ||
            clicked.position() > cursor.selectionEnd())
            Custom->setTextCursor(clicked);
        bool anyIn = false, anyOut = false;
        if (m_intake)
            for (const int line : chosenLines())
                if (line >= 0 && size_t(line) < m_intake->custom.size())
                    (m_intake->leftOut.contains(m_intake->custom[size_t(line)]) ? anyOut : anyIn) = true;
        PMCustomLeaveOut->setEnabled(anyIn);
        PMCustomIncludeAgain->setEnabled(anyOut);
        const std::unique_ptr<QMenu> menu(Custom->createStandardContextMenu(at));
        menu->addSeparator();
        menu->addAction(PMCustomLeaveOut);
        menu->addAction(PMCustomIncludeAgain);
        menu->exec(Custom->viewport()->mapToGlobal(at));
        // The key stays ready for the next line.
        PMCustomLeaveOut->setEnabled(true);
    });
}

QString TMainForm::lineExplanation(int line) const
{
    if (!m_intake || line < 0 || size_t(line) >= m_intake->custom.size()) return {};
    const std::string& entry = m_intake->custom[size_t(line)];
    const auto* sources = m_intake->sources.find(entry);
    QString text = sources ? toQString(maps::describeSources(sources)) : QString("inserted");
    if (missingLines().contains(line)) text += "\nMissing under the install folder: packing cannot take it from there.";
    if (m_intake->leftOut.contains(entry))
        text += "\nLeft out: not packed in this run (\"Include Again\" takes it back).";
    return text;
}

QList<int> TMainForm::missingLines() const { return m_missing; }

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Custom->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = lineExplanation(Custom->cursorForPosition(help->pos()).blockNumber());
        if (text.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), text, Custom->viewport());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::explainCursorLine()
{
    if (!Custom->hasFocus()) return;
    const QString text = lineExplanation(Custom->textCursor().blockNumber());
    if (text.isEmpty()) return;
    const QRect at = Custom->cursorRect();
    QToolTip::showText(Custom->viewport()->mapToGlobal(at.bottomLeft()), text, Custom->viewport());
}

void TMainForm::ReadBspFile(const std::string& path) { showNotices(maps::readBspFile(path, intake().found)); }

void TMainForm::ReadMapFile(const std::string& path) { showNotices(maps::readMapFile(path, intake().found)); }

void TMainForm::MMFileOpenMapClick()
{
    platform::guarded([this] {
        intake(); // no dialog without the lists to add to
        OpenDialog.initialDir = lastFolder("LastMapFolder", "DefaultMapPath");
        const std::vector<std::string> chosen = platform::prompts().openFiles(OpenDialog);
        if (!chosen.empty()) addMaps(chosen);
    });
}

void TMainForm::addMaps(const std::vector<std::string>& paths)
{
    platform::guarded([&] {
        maps::MapIntake& lists = intake();
        const maps::IntakeOptions options = prepareIntake();
        std::vector<std::string> added, given; // given: without the next maps followed
        for (const std::string& path : paths) {
            maps::Notices notices;
            const std::vector<std::string> these = lists.addMapFollowing(path, options, notices);
            if (!these.empty()) given.push_back(path);
            added.insert(added.end(), these.begin(), these.end());
            showNotices(notices);
        }
        if (added.empty()) return;
        listsChanged(options);
        rememberRecentMaps(given);
        remember("Window", "LastMapFolder", folderOf(given.back()));
        warnAboutInstallCopies(added);
    });
}

void TMainForm::warnAboutInstallCopies(const std::vector<std::string>& paths)
{
    const std::string install = platform::readInstallPath(settingsFile());
    const std::vector<maps::AddedMap>& held = intake().addedMaps();
    std::vector<std::string> missed;
    std::string differing;
    // The maps just added are the last ones held.
    for (auto m = held.end() - static_cast<std::ptrdiff_t>(paths.size()); m != held.end(); ++m) {
        if (maps::packingMissesMap(*m, install)) missed.push_back(m->path);
        const std::string copy = maps::differingInstallCopy(*m, install);
        if (!copy.empty()) differing += (differing.empty() ? "" : "\n\n") + maps::differingCopyWarning(m->path, copy);
    }
    if (!missed.empty()) {
        const bool one = missed.size() == 1;
        std::string text = std::string(one ? "This map is" : "These maps are") + " not in " +
                           platform::joinPath(install, "main/maps") + ", and \"Extract to ZIP...\" will not find " +
                           (one ? "it" : "them") +
                           ": it takes every file it packs, the maps too, from the main folder of the install path.\n";
        for (const std::string& path : missed) text += "\n" + path;
        text += std::string("\n\nCopy ") + (one ? "it" : "them") + " there before packing.";
        platform::showWarning(text);
    }
    if (!differing.empty()) platform::showWarning(differing);
}

void TMainForm::MMFileRescanClick()
{
    platform::guarded([this] {
        maps::MapIntake& lists = intake();
        const maps::IntakeOptions options = prepareIntake();
        maps::Notices notices;
        lists.rescan(options, notices);
        showNotices(notices);
        if (!options.deep) StatusBar->clearMessage(); // a count from before no longer holds
        listsChanged(options);
    });
}

void TMainForm::PMMapDeleteClick()
{
    platform::guarded([this] {
        maps::MapIntake& lists = intake();
        const int row = ListBoxMap->currentRow();
        // The list shows loadedMaps in its order: the row names the map, in
        // its own bytes.
        if (row < 0 || !ListBoxMap->currentItem()->isSelected() || size_t(row) >= lists.loadedMaps.size()) return;
        const std::string name = lists.loadedMaps.items()[size_t(row)];
        if (!lists.removeMap(name)) return;
        const maps::IntakeOptions options = prepareIntake();
        if (!options.deep) StatusBar->clearMessage();
        listsChanged(options);
        if (ListBoxMap->count() > 0) ListBoxMap->setCurrentRow(std::min(row, ListBoxMap->count() - 1));
    });
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedMaps(event->mimeData()).empty()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths = droppedMaps(event->mimeData());
    if (paths.empty()) return;
    event->acceptProposedAction();
    // Added once the drop is over: the messages adding may show must not
    // hold up the program the files were dragged from.
    QMetaObject::invokeMethod(
        this, [this, paths = std::move(paths)] { addMaps(paths); }, Qt::QueuedConnection);
}

std::string TMainForm::lastFolder(const char* windowKey, const char* pathKey) const
{
    const platform::IniFile ini(settingsFile());
    const std::string last = ini.readString("Window", windowKey, "");
    if (!last.empty() && platform::directoryExists(last)) return last;
    return ini.readString("Path", pathKey, m_appDir);
}

void TMainForm::remember(const char* section, const std::string& key, const std::string& value)
{
    // Only beside settings the user made: a trovelin.ini written for these
    // alone would skip "Setup Path" at the next start.
    const std::string file = settingsFile();
    if (!platform::fileExists(file)) return;
    try {
        platform::IniFile ini(file);
        if (ini.readString(section, key, "") != value) ini.writeString(section, key, value);
    } catch (const std::exception&) {
        // A file that refuses them costs only these conveniences; the
        // settings the user types are reported by their own windows.
    }
}

void TMainForm::loadRecentMaps()
{
    m_recent.clear();
    const platform::IniFile ini(settingsFile());
    for (size_t i = 1; i <= RecentMapsKept; ++i) {
        std::string path = ini.readString("Recent Maps", "Map" + std::to_string(i), "");
        if (!path.empty() && std::find(m_recent.begin(), m_recent.end(), path) == m_recent.end())
            m_recent.push_back(std::move(path));
    }
}

void TMainForm::rememberRecentMaps(const std::vector<std::string>& added)
{
    for (const std::string& path : added) {
        // Kept whole, so that it still opens from another working directory.
        const std::string full = std::filesystem::absolute(path).lexically_normal().string();
        m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), full), m_recent.end());
        m_recent.insert(m_recent.begin(), full);
    }
    if (m_recent.size() > RecentMapsKept) m_recent.resize(RecentMapsKept);
    for (size_t i = 0; i < RecentMapsKept; ++i)
        remember("Recent Maps", "Map" + std::to_string(i + 1), i < m_recent.size() ? m_recent[i] : "");
    showRecentMaps();
}

void TMainForm::showRecentMaps()
{
    // The items stay and change: one may be what is being chosen right now.
    const QList<QAction*> items = MMFileRecent->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QAction* item = items[i];
        const bool used = size_t(i) < m_recent.size();
        item->setVisible(used);
        if (!used) continue;
        const std::string& path = m_recent[size_t(i)];
        item->setText(QStringLiteral("&%1 ").arg(i + 1) + toQString(path).replace(u'&', QStringLiteral("&&")));
        item->setData(QByteArray::fromStdString(path));
        // A map that is gone stays in its place: it comes back with its drive.
        item->setEnabled(platform::fileExists(path));
    }
    MMFileRecent->menuAction()->setEnabled(!m_recent.empty());
}

void TMainForm::restoreWindow()
{
    const platform::IniFile ini(settingsFile());
    int place[4];
    const char* keys[] = {"Left", "Top", "Width", "Height"};
    for (int i = 0; i < 4; ++i) {
        const std::string value = ini.readString("Window", keys[i], "");
        const char* end = value.data() + value.size();
        const auto [stop, error] = std::from_chars(value.data(), end, place[i]);
        if (value.empty() || error != std::errc() || stop != end) return;
    }
    QRect wanted(place[0], place[1], place[2], place[3]);
    // Only onto a screen there is now: a monitor unplugged since must not
    // leave the window out of reach.
    const QScreen* screen = wanted.isValid() ? QGuiApplication::screenAt(wanted.center()) : nullptr;
    if (!screen) return;
    // And within it: a smaller screen or a larger scale since must not cut
    // off the status bar or the boxes.
    const QRect room = screen->availableGeometry();
    wanted.setSize(wanted.size().boundedTo(room.size()));
    wanted.moveLeft(std::clamp(wanted.left(), room.left(), room.right() - wanted.width() + 1));
    wanted.moveTop(std::clamp(wanted.top(), room.top(), room.bottom() - wanted.height() + 1));
    resize(wanted.size());
    move(wanted.topLeft());
}

void TMainForm::rememberWindow()
{
    // A window never shown has no place the user gave it.
    if (!isVisible()) return;
    const QRect place = isMaximized() || isFullScreen() ? normalGeometry() : QRect(pos(), size());
    remember("Window", "Left", std::to_string(place.x()));
    remember("Window", "Top", std::to_string(place.y()));
    remember("Window", "Width", std::to_string(place.width()));
    remember("Window", "Height", std::to_string(place.height()));
}

void TMainForm::MMFileClearClick()
{
    platform::guarded([this] {
        setLoadedState(false);
        Custom->clear();
        if (m_intake) m_intake->clear();
        ListBoxMap->clear();
        StatusSize->clear();
        // What the status bar said was about the lists just cleared.
        m_missing.clear();
        StatusBar->clearMessage();
        StatusBar->setToolTip(QString());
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
        showNotices(maps::loadStockLists(m_appDir, lists.stock));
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

void TMainForm::MMSetupReplaceArchiveClick()
{
    // Checkable: Qt has already moved the mark when this runs.
    platform::guarded([this] {
        platform::IniFile(settingsFile())
            .writeString("Options", "ReplaceArchive", MMSetupReplaceArchive->isChecked() ? "1" : "0");
    });
}

void TMainForm::MMSetupVerifyAfterClick()
{
    // Checkable: Qt has already moved the mark when this runs.
    platform::guarded([this] {
        platform::IniFile(settingsFile())
            .writeString("Options", "VerifyAfterPacking", MMSetupVerifyAfter->isChecked() ? "1" : "0");
    });
}

void TMainForm::MMFileVerifyClick()
{
    platform::guarded([this] {
        platform::FileDialogRequest request;
        request.title = "Verify Release";
        request.filter = "Releases (*.zip,*.exe)|*.zip;*.exe";
        request.initialDir = lastFolder("LastArchiveFolder", "DefaultExtractPath");
        const std::optional<std::string> chosen = platform::prompts().openFile(request);
        if (chosen) verifyRelease(*chosen);
    });
}

void TMainForm::verifyRelease(const std::string& release)
{
    const std::string install =
        platform::IniFile(settingsFile()).readString(platform::InstallPathSection, platform::InstallPathKey, "");
    // What the status bar said (the account of a pack) comes back after.
    const QString said = StatusBar->currentMessage();
    StatusBar->showMessage("Verifying...");
    platform::setBusyCursor(true);
    const verify::Report report = verify::verifyRelease(release, install, {});
    platform::setBusyCursor(false);
    StatusBar->showMessage(said);
    if (!report.error.empty()) {
        platform::showError("The release could not be verified: " + report.error);
        return;
    }
    TVerifyForm form(report, release, this);
    form.exec();
}

void TMainForm::MMSetupPackNotesClick()
{
    // Checkable: Qt has already moved the mark when this runs.
    platform::guarded([this] {
        platform::IniFile(settingsFile()).writeString("Options", "PackNotes", MMSetupPackNotes->isChecked() ? "1" : "0");
    });
}

void TMainForm::MMSetupReleaseNotesClick()
{
    platform::guarded([this] {
        TReleaseNotesDialog dialog(this, intake(), notesFields());
        if (dialog.exec() != QDialog::Accepted) return;
        m_notesFields = dialog.fields();
        platform::IniFile ini(settingsFile());
        readme::rememberAuthor(ini, *m_notesFields);
    });
}

readme::FreeFields TMainForm::notesFields() const
{
    return m_notesFields ? *m_notesFields : readme::readFreeFields(platform::IniFile(settingsFile()));
}

void TMainForm::packNotes(const std::string& archive)
{
    const std::string entry = readme::notesEntry(intake());
    if (entry.empty()) {
        platform::showWarning("The release notes need a map, whose name they take: none were packed.");
        return;
    }
    bool replaced = false;
    const std::string text = readme::archiveText(readme::releaseNotes(intake(), notesFields()), replaced);
    const packaging::PackOutcome outcome = packaging::packGeneratedFile(*ZipMaster, archive, entry, text);
    if (!outcome.written()) {
        std::string why;
        for (const packaging::PackProblem& p : outcome.problems) why += "\n" + p.text;
        platform::showWarning("The release notes " + entry.substr(1) + " could not be packed:" + why);
    } else if (replaced) {
        platform::showWarning(
            "The release notes hold characters that Windows-1252 has no place for; they are "
            "packed as \"?\".");
    }
}

void TMainForm::MMSetupFollowNextMapsClick()
{
    // Checkable: Qt has already moved the mark when this runs.
    platform::guarded([this] {
        platform::IniFile(settingsFile())
            .writeString("Options", "FollowNextMaps", MMSetupFollowNextMaps->isChecked() ? "1" : "0");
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
    packaging::setUpForPacking(*ZipMaster);
    ZipMaster->SetUnattended(false);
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
    if (m_intake && !m_intake->custom.empty() && m_intake->packedEntries().empty()) {
        platform::showWarning("Every line of the list is left out: there is nothing to pack.");
        return;
    }
    const platform::IniFile ini(settingsFile());
    ExtractDialog.initialDir = lastFolder("LastArchiveFolder", "DefaultExtractPath");
    const std::string install = ini.readString(platform::InstallPathSection, platform::InstallPathKey, "");
    ExtractDialog.title = "Extract to ...";
    ExtractDialog.filter = "Zip Files (*.zip)|*.zip";
    ExtractDialog.defaultExt = "zip";
    // Until a name is chosen in this run, the first map's name is offered.
    if (!m_archiveChosen)
        ExtractDialog.fileName = !m_intake || m_intake->addedMaps().empty()
                                     ? ""
                                     : maps::mapNameOf(m_intake->addedMaps().front().path) + ".zip";
    const std::optional<std::string> chosen = platform::prompts().saveFile(ExtractDialog);
    if (!chosen) return;
    m_archiveChosen = true;
    ExtractDialog.fileName = *chosen;
    const std::string archive = withZipExtension(*chosen);
    remember("Window", "LastArchiveFolder", folderOf(archive));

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

    const packaging::PackOutcome outcome =
        packaging::packCustomList(*ZipMaster, intake(), archive, install, MMSetupReplaceArchive->isChecked());
    if (m_cancelled && !outcome.written()) {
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

    // Before a conversion, so that the program carries them too.
    if (MMSetupPackNotes->isChecked() && !m_cancelled) packNotes(archive);
    // A cancel that came once the archive was written stops the conversion.
    const bool converted = MMFileConvertSFX->isChecked() && !m_cancelled && convertToProgram(ini);
    endRun();
    // Stays once "Done." is gone, so what was written can still be read.
    StatusBar->showMessage(toQString(writtenSummary(archive, converted)));
    platform::prompts().message("Done.", "Information", platform::Icon::Information, platform::Buttons::Ok);
    // Once converted, the component names the program.
    if (MMSetupVerifyAfter->isChecked()) verifyRelease(converted ? ZipMaster->ZipFileName() : archive);
}

bool TMainForm::convertToProgram(const platform::IniFile& ini)
{
    m_conversionMessages = 0;
    const int result = packaging::convertToProgram(*ZipMaster, ini, m_appDir);
    // Failures after the preconditions say nothing themselves.
    // With the system's reason when it gave one ("No space left on device").
    if (result != 0 && m_conversionMessages == 0) {
        const std::string& reason = ZipMaster->SFXFailureReason();
        platform::showError("The self-extracting program could not be made (result code " + std::to_string(result) +
                            (reason.empty() ? "" : ": " + reason) +
                            "). The ZIP archive is left in place: " + ZipMaster->ZipFileName());
    }
    return result == 0;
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
    QApplication::setWindowIcon(programIcon());
    TLoadForm splash;
    splash.showAndPaint();
    platform::setApplicationTitle("Trovelin");
    platform::guarded([&] { form = create ? create() : std::make_unique<TMainForm>(); });
    return form;
}

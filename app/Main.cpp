/*
 * Builds the main window and turns menu items, tool buttons, keys and dropped files into calls on
 * m_session, which does the work on maps and lists. The tool buttons forward to the menu handlers,
 * so both ways in share one path. The session is constructed with a reference to this window, and
 * the show and progress methods here put the data they are handed on the screen. Lines in Custom
 * are matched to the session's entries by number alone, so text and entries must stay in step.
 * startUp() creates the window behind a splash, and closeEvent() stores its place and closes the
 * lists.
 */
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
#include "maps/MapPlace.h"
#include "maps/MapReader.h"
#include "platform/Error.h"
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

using platform::qt::toQString;

namespace {

// The program's icon, in the sizes drawn into the program.
QIcon programIcon()
{
    // One icon holds four pictures, from ":/icons/trovelin-16.png" up to 128, and Qt picks among
    // them by the size it needs to draw.
    QIcon icon;
    for (const int size : {16, 32, 64, 128}) icon.addFile(QString(":/icons/trovelin-%1.png").arg(size));
    return icon;
}

// The dropped files that are maps, in the order given.
std::vector<std::string> droppedMaps(const QMimeData* data)
{
    std::vector<std::string> paths;
    // Missing data or data without addresses gives an empty list, which both drag handlers take as
    // nothing to accept.
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        std::string path = platform::qt::toNativePath(url.toLocalFile());
        if (maps::isMapFile(path)) paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace

// Members are initialised in the order of their declaration, so m_session has to stay declared
// before ExtractDialog, ZipMaster and Counters, which are taken from it. It receives this window
// before any widget exists.
TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent), m_session(*this, this), ExtractDialog(m_session.extractDialog()),
      ZipMaster(&m_session.zipMaster()), Counters(m_session.counters())
{
    setWindowTitle("Trovelin");
    setFont(QFont("MS Sans Serif", 8));
    // The size and place for a first start; restoreWindow(), the last step of FormCreate(),
    // replaces them when a stored place lies on a present screen.
    resize(640, 480);
    setMinimumSize(360, 220);
    platform::qt::centreOnScreen(*this);
    // Every window of the program, the dialogs too, shows its icon; startUp()
    // sets it first for the splash.
    QApplication::setWindowIcon(programIcon());
    setAcceptDrops(true);

    // Menu, tool bar, panels and status bar must all exist before FormCreate() runs, since it
    // writes to Custom, enables actions and buttons and ticks menu items.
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

    // Whoever packs with a password types it here.
    zipmaster::SetPasswordDialogRunner(packaging::runPasswordWindow);

    // Runs last, when every widget it touches is there. An error thrown part way skips the rest of
    // its steps, restoring the window's place among them.
    platform::guarded([this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

void TMainForm::createMenu()
{
    MainMenu = menuBar();
    MainMenu->setObjectName("MainMenu");
    // Creates the action, stores it in the member passed by reference and connects it. It uses
    // triggered, which comes from the user's choice and not from setChecked(), so ticking an item
    // from code runs no handler.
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
    // A fixed set of empty slots is made once, and showRecentMaps() fills or hides them later.
    // Each handler reads the path from its own action when chosen, so it follows whatever the slot
    // holds by then.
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
    // Unlike the five checkable items under MMSetup, this one is neither read in FormCreate() nor
    // stored on a click, so it starts unticked with each new window.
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
    // The access key is N here and T in "Pack Notes", so the two do not compete within the same
    // menu.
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

    // Makes a flat button of one size and connects it to its handler. An empty tip sets none, as
    // for SBInsert, which carries its caption on its face.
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
    // Replaces the 23 pixel width the helper has just set, to make room for the caption beside the
    // icon.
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
    // Leaves the rest of the width to Custom, the one widget with a stretch factor in the row.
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
    // Custom has an action on the same key. The widget context set next also keeps the two from
    // being ambiguous, as the focus decides which one runs.
    PMMapDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    // Only on the list: the key means nothing for the rest of the window.
    PMMapDelete->setShortcutContext(Qt::WidgetShortcut);
    connect(PMMapDelete, &QAction::triggered, this, &TMainForm::PMMapDeleteClick);
    ListBoxMap->addAction(PMMapDelete);
    // Qt builds the context menu from the widget's own actions, so adding PMMapDelete above serves
    // both the key and the menu.
    ListBoxMap->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(ListBoxMap, &QListWidget::itemSelectionChanged, this, &TMainForm::showMapLines);

    // Adds the box to the layout the group already has, so the group needs its layout before the
    // first call; group->layout() would be null otherwise.
    const auto box = [](QCheckBox*& b, const char* name, const char* caption, bool ticked, QWidget* group) {
        b = new QCheckBox(caption, group);
        b->setObjectName(name);
        b->setChecked(ticked);
        group->layout()->addWidget(b);
    };
    GroupBox1 = new QGroupBox("Check For", Panel1);
    // The group owns this layout, so no pointer is kept; box() finds it through the group.
    new QVBoxLayout(GroupBox1);
    box(CBTextures, "CBTextures", "Textures", true, GroupBox1);
    box(CBSounds, "CBSounds", "Sounds", true, GroupBox1);
    box(CBSky, "CBSky", "Sky", true, GroupBox1);
    GroupBox2 = new QGroupBox("Include", Panel1);
    new QVBoxLayout(GroupBox2);
    box(CBBsp, "CBBsp", ".Bsp", true, GroupBox2);
    box(CBMap, "CBMap", ".Map", false, GroupBox2);

    column->addWidget(Label1);
    // The list takes the height left over, while the label and the two groups keep their own.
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
    // An entry stays on one visual row. markLines() selects with LineUnderCursor, which would
    // cover just one row of a wrapped entry.
    Custom->setLineWrapMode(QPlainTextEdit::NoWrap);
    Custom->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Custom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Custom->setFont(QFont("MS Sans Serif", 10));
    // Tooltip events for the text arrive at the viewport, not at the edit itself, which is why
    // eventFilter() watches that.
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

std::string TMainForm::settingsFile() const { return m_session.settingsFile(); }

void TMainForm::FormCreate()
{
    // The working directory at the time the window is made becomes the session's directory.
    m_session.setAppDir(platform::currentDirectory());
    Custom->appendPlainText("Welcome!");
    setLoaded(false);
    // Without settings the path form opens before the lists are created, so the user can give a
    // path first. It appears while the main window is still hidden.
    if (!m_session.hasSettings()) MMSetupPathClick();
    m_session.createLists();
    const std::string settings = settingsFile();
    // Brings the stored marks to their menu items. setChecked() does not emit triggered, so the
    // Click handlers stay quiet and nothing is written back while reading.
    for (const auto& [mark, item] : {std::pair{session::Mark::DeepScan, MMSetupDeepScan},
                                     {session::Mark::ReplaceArchive, MMSetupReplaceArchive},
                                     {session::Mark::VerifyAfterPacking, MMSetupVerifyAfter},
                                     {session::Mark::PackNotes, MMSetupPackNotes},
                                     {session::Mark::FollowNextMaps, MMSetupFollowNextMaps}})
        item->setChecked(session::readMark(settings, mark));
    restoreWindow();
}

void TMainForm::FormClose() { m_session.closeLists(); }

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Comes first, while the window is still visible: rememberWindow() stores nothing for a hidden
    // one.
    rememberWindow();
    platform::guarded([this] { FormClose(); });
    event->accept();
}

maps::MapIntake& TMainForm::intake() { return m_session.intake(); }

maps::IntakeOptions TMainForm::intakeOptions() const
{
    // A snapshot of the ticks at the moment of the call. The check boxes have no handlers of their
    // own, so a changed tick counts from the next open, add, rescan or delete.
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

// Switches the menu items and their tool buttons together, so that the two never disagree about
// whether there is something to work on.
void TMainForm::setLoaded(bool loaded)
{
    for (QAction* action : {MMFileExtractTo, MMFileClear, MMEditInsert, MMFileRescan}) action->setEnabled(loaded);
    for (QToolButton* button : {SBClear, SBExtract, SBInsert}) button->setEnabled(loaded);
}

void TMainForm::showMaps(const std::vector<std::string>& names)
{
    // The rows must keep the order of the session's maps, because PMMapDeleteClick() passes the
    // row number on as the map's index.
    ListBoxMap->clear();
    for (const std::string& name : names) ListBoxMap->addItem(toQString(name));
}

void TMainForm::showCustom() { m_session.showCustom(); }

void TMainForm::showCustom(const session::CustomView& custom)
{
    QStringList lines;
    for (const std::string& entry : custom.lines) lines << toQString(entry);
    // Joined without a final line break, so entry i is text block i: three entries give blocks 0
    // to 2 and no empty one after them. The marks have to be made anew for the new text.
    Custom->setPlainText(lines.join(u'\n'));
    markLines();
    StatusBar->setToolTip(toQString(custom.missingTip));
    StatusSize->setText(toQString(custom.sizeText));
}

std::string TMainForm::selectedMap() const
{
    const QList<QListWidgetItem*> selected = ListBoxMap->selectedItems();
    // An empty name stands for no selection; showMapLines() then clears its status text.
    return selected.isEmpty() ? std::string() : selected.front()->text().toStdString();
}

void TMainForm::markLines()
{
    // Builds the whole set of marks afresh, and setExtraSelections() replaces the old set with it.
    // The marks lie over the text and do not change it, so the cursor, the selection and the
    // scroll position stay.
    const std::vector<session::LineMarks> lines = m_session.lineMarks(selectedMap());
    QList<QTextEdit::ExtraSelection> marks;
    for (size_t i = 0; i < lines.size(); ++i) {
        const session::LineMarks& line = lines[i];
        if (!line.missing && !line.leftOut && !line.ofMap) continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(Custom->document()->findBlockByNumber(int(i)));
        mark.cursor.select(QTextCursor::LineUnderCursor);
        // The formats add up. A line both missing and left out stays struck through, but its red
        // gives way to the disabled text colour; if it also belongs to the selected map, it gets
        // the yellow background too.
        if (line.missing) {
            mark.format.setForeground(QColor(Qt::red));
            mark.format.setFontStrikeOut(true);
        }
        // Left out wins over missing: packing does not look for it.
        if (line.leftOut) mark.format.setForeground(Custom->palette().color(QPalette::Disabled, QPalette::Text));
        if (line.ofMap) mark.format.setBackground(QColor(0xff, 0xee, 0xa8));
        marks << mark;
    }
    Custom->setExtraSelections(marks);
}

void TMainForm::showMapLines()
{
    platform::guarded([this] {
        // The rest asks the session about its lines, so a selection change is ignored while
        // lists() gives nothing.
        if (!lists()) return;
        markLines();
        const std::string map = selectedMap();
        if (map.empty()) return StatusMapLines->clear();
        StatusMapLines->setText(toQString(m_session.mapLinesText(map)));
    });
}

std::vector<size_t> TMainForm::chosenLines() const
{
    const QTextCursor cursor = Custom->textCursor();
    const QTextBlock first = Custom->document()->findBlock(cursor.selectionStart());
    const QTextBlock last = Custom->document()->findBlock(cursor.selectionEnd());
    std::vector<size_t> lines;
    // An invalid block has number -1. The lower bound of 0 keeps that from being cast to a huge
    // index, and a last block of -1 leaves the result empty.
    for (int line = std::max(first.blockNumber(), 0); line <= last.blockNumber(); ++line) lines.push_back(size_t(line));
    return lines;
}

void TMainForm::leaveOut(bool out)
{
    // False means there is nothing to redraw. Otherwise the marks and the size text are renewed
    // without refilling Custom, so the user's selection survives and the choice can be reversed at
    // once.
    if (!m_session.leaveOut(chosenLines(), out)) return;
    markLines();
    StatusSize->setText(toQString(m_session.sizeText()));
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
        // Read after the cursor may have moved, so it describes the lines the menu will act on.
        // With both kinds of line in the selection, both actions are enabled.
        const session::LeaveOutChoice choice = m_session.leaveOutChoice(chosenLines());
        PMCustomLeaveOut->setEnabled(choice.anyIn);
        PMCustomIncludeAgain->setEnabled(choice.anyOut);
        // The caller owns the standard menu, hence the unique_ptr. The two actions added to it
        // belong to Custom and outlive it.
        const std::unique_ptr<QMenu> menu(Custom->createStandardContextMenu(at));
        menu->addSeparator();
        menu->addAction(PMCustomLeaveOut);
        menu->addAction(PMCustomIncludeAgain);
        // Blocks until the menu closes, so a chosen action has run before its enabled state is put
        // back.
        menu->exec(Custom->viewport()->mapToGlobal(at));
        // The key stays ready for the next line.
        PMCustomLeaveOut->setEnabled(true);
    });
}

QString TMainForm::lineExplanation(int line) const
{
    // The sign is checked before the cast: -1 as size_t would be an enormous line number.
    return line < 0 ? QString() : toQString(m_session.lineExplanation(size_t(line)));
}

QList<int> TMainForm::missingLines() const
{
    QList<int> lines;
    for (const size_t line : m_session.missingLines()) lines << int(line);
    return lines;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Other events and other objects go to the base class. A tooltip event is answered in full
    // here, so true is returned even when there is no text.
    if (watched == Custom->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = lineExplanation(Custom->cursorForPosition(help->pos()).blockNumber());
        // Moving from an explained line to one without text must take the old tip away.
        if (text.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), text, Custom->viewport());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::explainCursorLine()
{
    // Refilling the text can move the cursor too; without the focus check a tip could pop up that
    // the user did not ask for.
    if (!Custom->hasFocus()) return;
    const QString text = lineExplanation(Custom->textCursor().blockNumber());
    if (text.isEmpty()) return;
    // The rectangle is in viewport coordinates, so it is mapped through the viewport. The tip then
    // appears just below the cursor, not at the mouse.
    const QRect at = Custom->cursorRect();
    QToolTip::showText(Custom->viewport()->mapToGlobal(at.bottomLeft()), text, Custom->viewport());
}

// What is found goes into the intake's shared collection, and the notices that reading returns are
// shown right away.
void TMainForm::ReadBspFile(const std::string& path) { session::showNotices(maps::readBspFile(path, intake().found)); }

void TMainForm::ReadMapFile(const std::string& path) { session::showNotices(maps::readMapFile(path, intake().found)); }

void TMainForm::MMFileOpenMapClick()
{
    platform::guarded([this] { m_session.openMaps(intakeOptions()); });
}

void TMainForm::addMaps(const std::vector<std::string>& paths) { m_session.addMaps(paths, intakeOptions()); }

void TMainForm::MMFileRescanClick()
{
    platform::guarded([this] { m_session.rescan(intakeOptions()); });
}

void TMainForm::PMMapDeleteClick()
{
    platform::guarded([this] {
        const int row = ListBoxMap->currentRow();
        // A row can be current without being selected, for instance after a Ctrl+click took the
        // selection off; nothing is deleted then.
        if (row < 0 || !ListBoxMap->currentItem()->isSelected()) return;
        if (!m_session.deleteMap(size_t(row), intakeOptions())) return;
        // Selects the map that moved up into the freed row, or the last one, so Delete can be
        // pressed again. After deleting row 2 of three maps, count() is 2 and min(2, 1) selects
        // row 1.
        if (ListBoxMap->count() > 0) ListBoxMap->setCurrentRow(std::min(row, ListBoxMap->count() - 1));
    });
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without a map is not accepted here, so the window does not offer itself as a target
    // for it.
    if (!droppedMaps(event->mimeData()).empty()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    // The mime data belongs to the drag and cannot be counted on later, so the paths are taken out
    // now and moved into the queued call.
    std::vector<std::string> paths = droppedMaps(event->mimeData());
    if (paths.empty()) return;
    event->acceptProposedAction();
    // Added once the drop is over: the messages adding may show must not
    // hold up the program the files were dragged from.
    QMetaObject::invokeMethod(
        this, [this, paths = std::move(paths)] { addMaps(paths); }, Qt::QueuedConnection);
}

// Needed besides the aboutToShow connection: while the submenu is disabled it cannot open, so its
// first entry has to enable it from here.
void TMainForm::recentMapsChanged() { showRecentMaps(); }

void TMainForm::showRecentMaps()
{
    // The items stay and change: one may be what is being chosen right now.
    const std::vector<session::RecentItem> recent = session::recentItems(m_session.recentMaps());
    const QList<QAction*> items = MMFileRecent->actions();
    // Slots beyond the stored maps are hidden and not removed: with two recent maps, slots 0 and 1
    // show and the others vanish. A map whose file is gone stays listed but cannot be chosen.
    for (qsizetype i = 0; i < items.size(); ++i) {
        QAction* item = items[i];
        const bool used = size_t(i) < recent.size();
        item->setVisible(used);
        if (!used) continue;
        item->setText(toQString(recent[size_t(i)].text));
        item->setData(QByteArray::fromStdString(recent[size_t(i)].path));
        item->setEnabled(recent[size_t(i)].exists);
    }
    MMFileRecent->menuAction()->setEnabled(!recent.empty());
}

void TMainForm::restoreWindow()
{
    const std::optional<session::Rect> place = session::readWindowPlace(settingsFile());
    // With no stored place the default size and centred position from the constructor remain.
    if (!place) return;
    // Only onto a screen there is now: a monitor unplugged since must not
    // leave the window out of reach.
    const QScreen* screen = QGuiApplication::screenAt(QPoint(session::centreX(*place), session::centreY(*place)));
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const session::Rect fitted =
        session::fitIntoWorkArea(*place, {room.left(), room.top(), room.width(), room.height()});
    // resize() takes the size without the frame and move() the frame's corner, the same pair that
    // rememberWindow() reads from size() and pos() for a normal window.
    resize(fitted.width, fitted.height);
    move(fitted.left, fitted.top);
}

void TMainForm::rememberWindow()
{
    // A window never shown has no place the user gave it.
    if (!isVisible()) return;
    // A maximised or full screen window stores the place it would return to, so the next start
    // does not open a normal window as large as the screen.
    const QRect place = isMaximized() || isFullScreen() ? normalGeometry() : QRect(pos(), size());
    session::rememberWindowPlace(settingsFile(), {place.x(), place.y(), place.width(), place.height()});
}

std::string TMainForm::statusMessage() const { return StatusBar->currentMessage().toStdString(); }

void TMainForm::setStatusMessage(const std::string& text)
{
    // The message has no time limit and stays until it is replaced or cleared. The permanent
    // labels at the right are not touched.
    if (text.empty()) StatusBar->clearMessage();
    else StatusBar->showMessage(toQString(text));
}

void TMainForm::MMFileClearClick()
{
    platform::guarded([this] { m_session.clear(); });
}

void TMainForm::MMFileConvertSFXClick()
{
    // The item is checkable, so Qt has already moved its check mark when
    // this runs; packing reads the mark from the item itself.
}

// Goes through closeEvent(), so leaving by the menu stores the window's place and closes the lists
// as the title bar's button does.
void TMainForm::MMFileExitClick() { close(); }

void TMainForm::MMSetupPathClick()
{
    // Also called from FormCreate() when there are no settings yet. exec() returns once the form
    // is closed, so the caller goes on after the user is done.
    platform::guarded([this] {
        TPathForm form(*this);
        form.exec();
    });
}

void TMainForm::MMSetupSFXClick()
{
    platform::guarded([this] {
        TSFXForm form(this, appDir());
        form.exec();
    });
}

void TMainForm::MMSetupStockListsClick()
{
    platform::guarded([this] { m_session.buildStockLists(); });
}

// Shared by the five stored marks. Qt has toggled the item before triggered arrives, so
// isChecked() is already the new state.
void TMainForm::storeMark(session::Mark mark, const QAction* item)
{
    platform::guarded([&] { session::storeMark(settingsFile(), mark, item->isChecked()); });
}

void TMainForm::MMSetupDeepScanClick() { storeMark(session::Mark::DeepScan, MMSetupDeepScan); }

void TMainForm::MMSetupReplaceArchiveClick() { storeMark(session::Mark::ReplaceArchive, MMSetupReplaceArchive); }

void TMainForm::MMSetupVerifyAfterClick() { storeMark(session::Mark::VerifyAfterPacking, MMSetupVerifyAfter); }

void TMainForm::MMSetupPackNotesClick() { storeMark(session::Mark::PackNotes, MMSetupPackNotes); }

void TMainForm::MMSetupFollowNextMapsClick() { storeMark(session::Mark::FollowNextMaps, MMSetupFollowNextMaps); }

void TMainForm::MMFileVerifyClick()
{
    platform::guarded([this] { m_session.chooseAndVerify(); });
}

void TMainForm::showReport(const verify::Report& report, const std::string& release)
{
    // The form lives on the stack and exec() blocks, so the report needs to last only for the
    // length of this call.
    TVerifyForm form(report, release, this);
    form.exec();
}

void TMainForm::MMSetupReleaseNotesClick()
{
    platform::guarded([this] {
        TReleaseNotesDialog dialog(this, intake(), m_session.notesFields());
        // Leaving the dialog any other way than by accepting it keeps the fields the session had
        // before.
        if (dialog.exec() != QDialog::Accepted) return;
        m_session.keepNotesFields(dialog.fields());
    });
}

void TMainForm::MMFileExtractToClick()
{
    platform::guarded([this] {
        // The four ticks are read once, at the start, and travel together as the options of this
        // run.
        m_session.extractTo({.replace = MMSetupReplaceArchive->isChecked(),
                             .packNotes = MMSetupPackNotes->isChecked(),
                             .convert = MMFileConvertSFX->isChecked(),
                             .verifyAfter = MMSetupVerifyAfter->isChecked()});
    });
}

void TMainForm::MMEditInsertClick()
{
    platform::guarded([this] {
        // Nothing is left to do after exec(): on OK the dialog hands its picks to the intake and
        // calls showCustom() itself.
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

void TMainForm::openProgress()
{
    // Shown without exec(), so the caller goes on working while the window is open. Its cancel
    // signal leads to the session's cancelRun().
    m_progress = new TProgressForm(this);
    connect(m_progress, &TProgressForm::cancelClicked, this, [this] { m_session.cancelRun(); });
    m_progress->show();
}

void TMainForm::changeProgress(const session::ProgressChange& change)
{
    TProgressForm* window = m_progress;
    // A change that arrives when no window is open is dropped.
    if (!window) return;
    // The fields are optional: one that is not set leaves its part of the window as it was, so a
    // change can carry just what is new.
    if (change.file) window->FileBeingZipped->setText(toQString(*change.file));
    if (change.bar1) TProgressForm::setBar(window->ProgressBar1, *change.bar1);
    if (change.panel0) window->Panel0->setText(toQString(*change.panel0));
    if (change.panel1) window->Panel1->setText(toQString(*change.panel1));
    if (change.bar2) TProgressForm::setBar(window->ProgressBar2, *change.bar2);
}

void TMainForm::closeProgress()
{
    if (!m_progress) return;
    m_progress->close();
    // Nothing here resets m_progress, so the null checks in this method and in changeProgress()
    // rely on it turning null when its form is deleted, as a QPointer does.
    delete m_progress.data();
}

void TMainForm::ZipMasterProgress(zipmaster::TZipMaster*, zipmaster::ProgressType ProgrType,
                                  const std::string& Filename, int32_t FileSize)
{
    // The component passes itself as the first argument, which is not needed here; the other three
    // go on to the session unchanged.
    m_session.componentProgress(ProgrType, Filename, FileSize);
}

// Just the fact that a message came is passed on; its number and text are not used.
void TMainForm::ZipMasterMessage(zipmaster::TZipMaster*, int32_t, const std::string&) { m_session.componentMessage(); }

std::unique_ptr<TMainForm> startUp(const std::function<std::unique_ptr<TMainForm>()>& create)
{
    std::unique_ptr<TMainForm> form;
    // On the screen before anything else happens, and through the path setup
    // and the stock list warnings that creating the main window may show.
    QApplication::setWindowIcon(programIcon());
    // Lives on the stack until startUp() returns, so it covers the whole creation of the main
    // window and is gone before the caller receives the form.
    TLoadForm splash;
    splash.showAndPaint();
    // Set before the main window is created, because creating it may already show messages, which
    // can carry this title.
    platform::setApplicationTitle("Trovelin");
    // An empty create makes a plain TMainForm. If creating throws, nothing is assigned and form is
    // still null, so a caller has to check the result before using it.
    platform::guarded([&] { form = create ? create() : std::make_unique<TMainForm>(); });
    return form;
}

/*
 * Turns the core's prompt requests into modal Qt dialogs and their results back into core types.
 * Messages go through one QMessageBox, cut to the screen by fitText and widened for its caption.
 * The three file prompts share runFileDialog, which differs by DialogKind and returns native
 * paths; an empty result means the user cancelled. Filters pass through toQtNameFilters on the way
 * in.
 */
#include "QtPrompts.h"

#include "Dialogs.h"
#include "QtText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace platform::qt {

namespace {

// A modal window goes first, so a prompt raised from inside a dialog stands over that dialog. With
// no active window either, the result is null and the prompt has no parent.
QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QString caseBlindPattern(std::string_view pattern)
{
    QString out;
    for (const QChar c : toQString(pattern)) {
        // Only characters with two cases get a bracket: "*.MP3" becomes "*.[mM][pP]3".
        if (c.isLetter() && c.toLower() != c.toUpper()) out += u'[' + c.toLower() + c.toUpper() + u']';
        else out += c;
    }
    return out;
}

enum class DialogKind { Open, OpenSeveral, Save };

std::vector<std::string> runFileDialog(const FileDialogRequest& request, DialogKind kind)
{
    QFileDialog dialog(dialogParent(), toQString(request.title), fromNativePath(request.initialDir));
    dialog.setAcceptMode(kind == DialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A typed name need not exist; the reader says so if it cannot open it.
    // Several names at once are picked from the folder, so they exist.
    dialog.setFileMode(kind == DialogKind::OpenSeveral ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    // The dialog asks nothing about an existing file, so saveFile can return the name of one; the
    // question is left to the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Keeps brackets such as *.[mM][aA][pP] out of the filter list; the user sees the label alone.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = toQtNameFilters(request.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!request.defaultExt.empty()) dialog.setDefaultSuffix(toQString(request.defaultExt));
    if (!request.fileName.empty()) dialog.selectFile(fromNativePath(request.fileName));
    // Cancelling gives an empty vector, which firstOf turns into nullopt for the single-name
    // prompts.
    if (dialog.exec() != QDialog::Accepted) return {};
    std::vector<std::string> chosen;
    for (const QString& name : dialog.selectedFiles()) chosen.push_back(toNativePath(name));
    return chosen;
}

std::optional<std::string> firstOf(std::vector<std::string> names)
{
    if (names.empty()) return std::nullopt;
    return std::move(names.front());
}

// A text of more lines than the screen holds would push the buttons off it:
// the box then shows the lines that fit and how many more there are, and
// its details hold the whole text.
void fitText(QMessageBox& box, const QString& text)
{
    const QWidget* parent = box.parentWidget();
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QFontMetrics metrics(box.font());
    const int wrapWidth = messageWrapWidth(available.width(), 96);
    // Besides the lines: title bar, margins, buttons, and the details when opened.
    const int rows = (available.height() - 16 * metrics.height()) / metrics.lineSpacing();
    const QStringList lines = text.split(u'\n');
    // A long line counts for the rows it wraps to, rounded up: 450 pixels at a wrap width of 200
    // take (450 + 199) / 200 = 3 rows.
    const auto shown = linesBeforeMore(
        size_t(lines.size()),
        [&](std::size_t i) { return (metrics.horizontalAdvance(lines[qsizetype(i)]) + wrapWidth - 1) / wrapWidth; },
        rows);
    // No count means nothing is cut, and the box keeps its full text.
    if (!shown) return;
    // With 50 lines of which 30 are shown, the added line speaks of 50 - 30 = 20 more.
    box.setText(lines.mid(0, qsizetype(*shown)).join(u'\n') + u'\n' +
                toQString(moreLinesLine(size_t(lines.size()) - *shown)) + QStringLiteral(" (Show Details...)"));
    box.setDetailedText(text);
}

} // namespace

QStringList toQtNameFilters(const std::string& filter)
{
    QStringList out;
    if (filter.empty()) return out;
    std::vector<std::string_view> parts;
    // Splits at each bar and keeps empty pieces, since dropping one would shift the labels and
    // patterns after it. For the last piece npos serves as the length, meaning the rest of the
    // string.
    for (size_t start = 0;;) {
        const size_t bar = filter.find('|', start);
        parts.emplace_back(std::string_view(filter).substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // Labels stand at even places, their patterns at the odd place after. A last label without
    // patterns matches everything: "All" becomes "All (*)".
    for (size_t i = 0; i < parts.size(); i += 2) {
        const std::string_view patterns = i + 1 < parts.size() ? parts[i + 1] : std::string_view("*");
        QStringList qtPatterns;
        // When no semicolon is left, semi is the size, so start ends one past it and the loop
        // stops. Empty pieces are skipped: "*.a;;*.b" gives two patterns.
        for (size_t start = 0; start <= patterns.size();) {
            const size_t semi = std::min(patterns.find(';', start), patterns.size());
            const std::string_view one = patterns.substr(start, semi - start);
            if (!one.empty()) qtPatterns << caseBlindPattern(one);
            start = semi + 1;
        }
        out << toQString(parts[i]) + QStringLiteral(" (") + qtPatterns.join(u' ') + u')';
    }
    return out;
}

Answer QtPrompts::message(const std::string& text, const std::string& caption, Icon icon, Buttons buttons)
{
    QMessageBox::StandardButtons qtButtons = QMessageBox::Ok;
    if (buttons == Buttons::OkCancel) qtButtons = QMessageBox::Ok | QMessageBox::Cancel;
    else if (buttons == Buttons::YesNo) qtButtons = QMessageBox::Yes | QMessageBox::No;
    QMessageBox box(qtIcon(icon), toQString(caption), toQString(text), qtButtons, dialogParent());
    fitText(box, box.text());
    // The box is as wide as its text; a title bar too short for the caption
    // shows it as "…". The button row spans the box, so its least width
    // holds the box open for the caption.
    if (auto* row = box.findChild<QDialogButtonBox*>()) {
        // The row lies inside the layout's margins, so they come off the caption's width: 400 with
        // margins of 11 on both sides asks for a row of 378.
        const QMargins margins = box.layout() ? box.layout()->contentsMargins() : QMargins();
        row->setMinimumWidth(platform::qt::captionWidth(box, box.windowTitle()) - margins.left() - margins.right());
    }
    const int result = box.exec();
    // Only an explicit Ok or Yes counts as consent; any other result, such as closing the box,
    // becomes Cancel or No. A box with just Ok answers Ok however it was closed.
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return result == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
    case Buttons::YesNo:
        return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    return Answer::Ok;
}

std::optional<std::string> QtPrompts::openFile(const FileDialogRequest& request)
{
    return firstOf(runFileDialog(request, DialogKind::Open));
}

std::vector<std::string> QtPrompts::openFiles(const FileDialogRequest& request)
{
    return runFileDialog(request, DialogKind::OpenSeveral);
}

std::optional<std::string> QtPrompts::saveFile(const FileDialogRequest& request)
{
    return firstOf(runFileDialog(request, DialogKind::Save));
}

} // namespace platform::qt

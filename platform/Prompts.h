#pragma once
// Everything that asks the user something goes through one interface, so the
// core runs unchanged in the window program (Qt dialogs), in the command-line
// tool (lines on stderr, never a question) and in tests (scripted answers).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    std::string title;
    std::string filter;     // "Description|*.A;*.B|Other|*.C"
    std::string defaultExt; // without the dot; empty for none
    std::string initialDir;
    std::string fileName;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    virtual Answer message(const std::string& text, const std::string& caption, Icon icon, Buttons buttons) = 0;
    // The chosen full name, or nothing when the user cancelled.
    virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
    // The same dialog taking several files: the chosen full names in the
    // dialog's order, none when the user cancelled.
    virtual std::vector<std::string> openFiles(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
};

// The prompts in force; the program, the tool and each test install theirs.
Prompts& prompts();
void setPrompts(Prompts* prompts);

// The application's title, the caption of plain notices and error reports.
const std::string& applicationTitle();
void setApplicationTitle(std::string title);

// The message boxes of map analysis: the icon's own caption and an OK button.
void showWarning(const std::string& text); // caption "Warning"
void showError(const std::string& text);   // caption "Error"

// A message of more lines than the screen holds would push its buttons off
// it: the box then shows its first lines and a line saying how many more
// there are (moreLinesLine), and the whole text where it can be scrolled.
// rowsOf(i) is the rows line i takes wrapped in the box, rows the rows there
// is room for: how many lines come before that line, or nothing when the
// whole text fits.
std::optional<std::size_t> linesBeforeMore(std::size_t lineCount, const std::function<int(std::size_t)>& rowsOf,
                                           int rows);
std::string moreLinesLine(std::size_t more); // "... and N more lines"
// The width in pixels a box wraps its text at, on a screen so wide at dpi
// (96 for no scaling): about half the screen, less its icon.
int messageWrapWidth(int screenWidth, int dpi);

// Holds a Prompts in force for its lifetime and restores the previous one.
class PromptsScope {
public:
    explicit PromptsScope(Prompts& p);
    ~PromptsScope();
    PromptsScope(const PromptsScope&) = delete;
    PromptsScope& operator=(const PromptsScope&) = delete;

private:
    Prompts* m_previous;
};

} // namespace platform

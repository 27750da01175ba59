#pragma once
// The folder, file and drive lists of the path chooser and the insert
// dialog: list boxes and a combo box of a dialog's template, filled from the
// core's platform/Folders.h, so they hold what the Qt window's lists hold,
// in the same order.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Folders.h"

namespace win {

// The open folder under all its ancestors, each a step further in (drawn
// with folder icons: the list box is LBS_OWNERDRAWFIXED), and its
// subfolders below it. A double-click or Enter on an entry opens it; the
// dialog hears of both as LBN_DBLCLK and calls openSelected().
class DirectoryList {
public:
    // Starts in the process's working directory.
    explicit DirectoryList(HWND list);

    // The open folder: absolute, without a trailing separator (but a root).
    const std::string& directory() const { return m_directory; }
    // Opens dir; false, and nothing changes, when it is no existing folder.
    bool setDirectory(const std::string& dir);
    // Lists the open folder's subfolders anew, as after creating one.
    void rebuild();
    // Opens the selected entry; true when the open folder changed. A folder
    // removed since it was listed is not opened: the list shows what is there now.
    bool openSelected();
    // WM_DRAWITEM for this list.
    void draw(const DRAWITEMSTRUCT& item) const;

private:
    HWND m_list;
    std::string m_directory;
    std::vector<platform::FolderListEntry> m_entries;
};

// The ordinary files of one folder, names only, sorted; several can be
// selected at once (LBS_EXTENDEDSEL).
class FileList {
public:
    explicit FileList(HWND list) : m_list(list) {}
    // Lists dir; the selection goes.
    void setDirectory(const std::string& dir);
    // The selected names, in list order.
    std::vector<std::string> selectedNames() const;

private:
    HWND m_list;
    std::vector<std::string> m_names;
};

// The drives (fileSystemRoots), showing the one that holds the folder list's
// open folder; choosing one opens it there.
class DriveCombo {
public:
    explicit DriveCombo(HWND combo);
    // Shows the drive of dir.
    void follow(const std::string& dir);
    // CBN_SELCHANGE: the drive chosen.
    std::string chosen() const;

private:
    HWND m_combo;
    std::vector<std::string> m_roots;
};

// A list box that keeps Enter for itself (sent to its dialog as
// LBN_DBLCLK), so that a dialog's default button does not take it too.
void keepEnterInList(HWND list);

} // namespace win

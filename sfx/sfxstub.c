/* ZIPSFX.BIN: the self-extractor that Trovelin puts in front of a ZIP archive.
 *
 * The file is: this program's image, then the header that BuildSFX writes
 * ("MPV", flags, 0, 1, its length H, caption, default folder, command line,
 * message), then the archive, whose offsets count from the start of the file.
 *
 * The archive may have been tampered with: the whole directory is checked
 * before anything is written (each local header agrees with its central one,
 * no two records overlap), every entry name is checked (no absolute names,
 * drive letters, "..", streams or device names, nothing outside the chosen
 * folder, nothing through a link already in it), every size and offset is
 * checked against the file, every CRC is verified, and a file is written under
 * a temporary name and takes its own name only when it is complete and good.
 * DLLs are loaded only from the system directory, never from the folder the
 * program was started from (typically a download folder). The reading and
 * checking of the file lives in sfxarchive.c, free of Windows, so that it
 * can be fuzzed natively (fuzz/). */
#define WIN32_LEAN_AND_MEAN
#define _WIN32_WINNT 0x0600
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include "sfxarchive.h"
#include "sfxheader.h"
#include "sfxpaths.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

enum { OVR_CONFIRM, OVR_ALWAYS, OVR_NEVER };

typedef struct {
    wchar_t name[MAX_PATH]; /* converted, with backslashes */
    SfxEntry zip;
    int isDir;
    int chosen; /* left checked in the list of files (all are, without SFXAskFiles) */
} Entry;

static struct {
    HANDLE file;
    SfxSource source; /* the file, for sfxarchive.c */
    unsigned char flags;
    wchar_t caption[256], defaultDir[256], command[256], message[256];
    Entry* entries;
    unsigned count;
    int silent, overwrite, yesToAll, noToAll, runCommand;
    wchar_t folder[MAX_PATH];
    /* Whether the archive is a map for Kingpin (it names no default folder,
     * as Trovelin's main window always leaves it): then the game is looked
     * for, and a folder without it is questioned. */
    int forGame;
    int searched, found; /* the game was looked for; it was found (in folder) */
    FILE* log;
    int failures;
    HWND window, progress, status;
    unsigned long long total, done;
} G;

typedef BOOL(WINAPI* InitCommonControlsExFn)(const INITCOMMONCONTROLSEX*);
typedef PIDLIST_ABSOLUTE(WINAPI* SHBrowseForFolderWFn)(LPBROWSEINFOW);
typedef BOOL(WINAPI* SHGetPathFromIDListWFn)(PCIDLIST_ABSOLUTE, LPWSTR);
typedef BOOL(WINAPI* ShellExecuteExWFn)(SHELLEXECUTEINFOW*);
typedef HRESULT(WINAPI* CoInitializeExFn)(LPVOID, DWORD);
typedef void(WINAPI* CoTaskMemFreeFn)(LPVOID);
typedef LONG(WINAPI* RegOpenKeyExWFn)(HKEY, LPCWSTR, DWORD, REGSAM, PHKEY);
typedef LONG(WINAPI* RegQueryValueExWFn)(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
typedef LONG(WINAPI* RegEnumKeyExWFn)(HKEY, DWORD, LPWSTR, LPDWORD, LPDWORD, LPWSTR, LPDWORD, PFILETIME);
typedef LONG(WINAPI* RegCloseKeyFn)(HKEY);

static HMODULE LoadSystemLibrary(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    if (n == 0 || n + wcslen(name) + 2 > MAX_PATH) return NULL;
    wcscat(path, L"\\");
    wcscat(path, name);
    return LoadLibraryW(path);
}

/* ------------------------------------------------------------ messages */

static void Write(const wchar_t* fmt, va_list ap, int show, UINT icon)
{
    wchar_t text[1024];
    _vsnwprintf(text, 1023, fmt, ap);
    text[1023] = 0;
    if (G.log) {
        char utf8[4096];
        int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
        if (n > 0) fprintf(G.log, "%s\n", utf8);
        fflush(G.log);
    }
    if (show && !G.silent) MessageBoxW(G.window, text, G.caption, MB_OK | icon);
}

/* A message: in the /L= file, and in a box unless the run is silent. */
static void Report(UINT icon, const wchar_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Write(fmt, ap, 1, icon);
    va_end(ap);
}

/* A line in the /L= file only: what a player at the window sees otherwise, or needs not see. */
static void Log(const wchar_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Write(fmt, ap, 0, 0);
    va_end(ap);
}

static void Pump(void)
{
    MSG msg;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

/* ------------------------------------------------------------ reading */

static int ReadFromFile(void* file, unsigned long long pos, void* buf, uint32_t n)
{
    LARGE_INTEGER li;
    DWORD got = 0;
    li.QuadPart = (LONGLONG)pos;
    if (!SetFilePointerEx((HANDLE)file, li, NULL, FILE_BEGIN)) return 0;
    return ReadFile((HANDLE)file, buf, n, &got, NULL) && got == n;
}

static void Widen(const unsigned char* s, unsigned n, UINT codePage, wchar_t* out, int outLen)
{
    int k = n ? MultiByteToWideChar(codePage, 0, (const char*)s, (int)n, out, outLen - 1) : 0;
    out[k < 0 ? 0 : k] = 0;
}

static int ReadHeader(unsigned long long at)
{
    SfxHeader h;
    unsigned i;
    wchar_t* fields[4] = {G.caption, G.defaultDir, G.command, G.message};
    int H = SfxReadHeader(&G.source, at, &h);
    /* The fields read before a fault count all the same: the caption titles the message about it.
       BuildSFX writes them in Windows-1252, whatever code page this system uses. */
    for (i = 0; i < h.fields; ++i) Widen(h.text[i], h.length[i], 1252, fields[i], 256);
    if (H) G.flags = h.flags;
    return H;
}

static int StoreEntry(void* context, unsigned i, const SfxCentralHeader* c)
{
    Entry* e = &G.entries[i];
    unsigned k;
    (void)context;
    e->zip = c->entry;
    Widen(c->name, c->nameLength, (e->zip.flags & 0x800) ? CP_UTF8 : CP_OEMCP, e->name, MAX_PATH);
    if (!e->name[0]) return 0;
    e->isDir = c->name[c->nameLength - 1] == '/' || c->name[c->nameLength - 1] == '\\';
    for (k = 0; e->name[k]; ++k)
        if (e->name[k] == L'/') e->name[k] = L'\\';
    e->chosen = 1;
    return 1;
}

/* Finds the End record and reads the central directory, all of it checked
 * before anything is written. */
static int ReadDirectory(void)
{
    SfxDirectory dir;
    if (!SfxFindDirectory(&G.source, &dir)) return 0;
    G.entries = (Entry*)calloc(dir.total ? dir.total : 1, sizeof(Entry));
    if (!G.entries || !SfxReadDirectory(&G.source, &dir, StoreEntry, NULL)) return 0;
    G.count = dir.total;
    return 1;
}

/* ------------------------------------------------------------ names */

/* folder\name as a full path that lies inside folder, or 0; the length of
 * the folder's own full name in *folderLength. */
static int TargetPath(const wchar_t* name, wchar_t* out, size_t* folderLength)
{
    wchar_t joined[MAX_PATH * 2], full[MAX_PATH * 2], base[MAX_PATH * 2];
    size_t bl;
    if (_snwprintf(joined, MAX_PATH * 2, L"%ls\\%ls", G.folder, name) < 0) return 0;
    if (!GetFullPathNameW(joined, MAX_PATH * 2, full, NULL) || !GetFullPathNameW(G.folder, MAX_PATH * 2, base, NULL))
        return 0;
    bl = wcslen(base);
    while (bl > 0 && base[bl - 1] == L'\\') base[--bl] = 0;
    if (_wcsnicmp(full, base, bl) != 0 || full[bl] != L'\\' || wcslen(full) >= MAX_PATH) return 0;
    wcscpy(out, full);
    *folderLength = bl;
    return 1;
}

/* Wine shows a Unix symbolic link to a folder so too, but not one to a file. */
static int IsReparsePoint(void* context, const wchar_t* path)
{
    const DWORD a = GetFileAttributesW(path);
    (void)context;
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

static int MakeFolders(const wchar_t* path, int includeLast)
{
    wchar_t buf[MAX_PATH];
    size_t i, n = wcslen(path);
    wcscpy(buf, path);
    for (i = 3; i <= n; ++i) {
        if (buf[i] == L'\\' || (i == n && includeLast)) {
            wchar_t keep = buf[i];
            DWORD a;
            buf[i] = 0;
            a = GetFileAttributesW(buf);
            if (a == INVALID_FILE_ATTRIBUTES) {
                if (!CreateDirectoryW(buf, NULL)) return 0;
            } else if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
                return 0;
            }
            buf[i] = keep;
        }
    }
    return 1;
}

/* ------------------------------------------------------------ extraction */

static void ShowProgress(const wchar_t* name)
{
    if (G.silent) return;
    if (G.status && name) SetWindowTextW(G.status, name);
    if (G.progress && G.total) SendMessageW(G.progress, PBM_SETPOS, (WPARAM)(G.done * 1000 / G.total), 0);
    Pump();
}

static int WriteOut(void* out, const unsigned char* data, uint32_t n)
{
    DWORD w;
    if (n && (!WriteFile((HANDLE)out, data, n, &w, NULL) || w != n)) return 0;
    G.done += n;
    ShowProgress(NULL);
    return 1;
}

static int AskOverwrite(const wchar_t* path)
{
    wchar_t text[MAX_PATH + 100];
    int answer;
    if (G.overwrite == OVR_ALWAYS || G.yesToAll) return 1;
    if (G.overwrite == OVR_NEVER || G.noToAll || G.silent) return 0;
    _snwprintf(text, MAX_PATH + 100,
               L"%ls\n\nalready exists. Replace it?\n(Cancel: keep this and all other existing files)", path);
    text[MAX_PATH + 99] = 0;
    answer = MessageBoxW(G.window, text, G.caption, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) G.noToAll = 1;
    return answer == IDYES;
}

/* The chosen folder, made when it is not there, and room in it for every
 * chosen file (unless the header says not to look). EXIT_OK, or the code the
 * run ends with. */
static int PrepareFolder(void)
{
    if (!MakeFolders(G.folder, 1)) {
        Report(MB_ICONERROR, L"Cannot create the folder %ls", G.folder);
        return EXIT_WRITE;
    }
    if (!(G.flags & SFX_FLAG_NO_CHECK_SIZE)) {
        ULARGE_INTEGER freeBytes;
        if (GetDiskFreeSpaceExW(G.folder, &freeBytes, NULL, NULL) && freeBytes.QuadPart < G.total) {
            Report(MB_ICONERROR, L"Not enough free space in %ls: %I64u bytes needed.", G.folder, G.total);
            return EXIT_NO_SPACE;
        }
    }
    return EXIT_OK;
}

/* A fresh name of our own in the folder of path (given in temp), so that no
 * file is overwritten before the new one is known to be good. */
static HANDLE CreateTemp(const wchar_t* path, wchar_t* temp)
{
    wchar_t folder[MAX_PATH];
    wchar_t* slash;
    HANDLE out;
    wcscpy(folder, path);
    slash = wcsrchr(folder, L'\\');
    if (slash) *slash = 0;
    /* The name just made is opened itself, never where a link put in its place would lead. */
    out = GetTempFileNameW(folder, L"sfx", 0, temp)
              ? CreateFileW(temp, GENERIC_WRITE, 0, NULL, TRUNCATE_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, NULL)
              : INVALID_HANDLE_VALUE;
    if (out == INVALID_HANDLE_VALUE && temp[0]) DeleteFileW(temp);
    return out;
}

/* The file of e, written under a temporary name that takes path only when the
 * file is complete and good. EXIT_OK, or the code the run ends with. */
static int WriteEntryFile(const Entry* e, const wchar_t* path)
{
    wchar_t temp[MAX_PATH + 16] = {0};
    HANDLE out = CreateTemp(path, temp);
    int r;
    if (out == INVALID_HANDLE_VALUE) {
        Report(MB_ICONERROR, L"Cannot write %ls", path);
        return EXIT_WRITE;
    }
    r = SfxUnpack(&G.source, &e->zip, WriteOut, out);
    CloseHandle(out);
    if (r == EXIT_OK && !MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING)) r = EXIT_WRITE;
    if (r != EXIT_OK) {
        DeleteFileW(temp);
        Report(MB_ICONERROR,
               r == EXIT_CRC     ? L"CRC error in %ls: the archive is damaged."
               : r == EXIT_WRITE ? L"Cannot write %ls"
                                 : L"The archive is damaged or truncated at %ls",
               e->name);
    }
    return r;
}

/* One chosen entry: EXIT_OK, or the code the run ends with. *stop is set when
 * the archive turned out damaged: nothing after that point can be trusted. */
static int ExtractEntry(const Entry* e, int* stop)
{
    const wchar_t* why = SfxRefuseName(e->name);
    wchar_t path[MAX_PATH];
    size_t folderLength, link;
    int r;
    if (!why && !TargetPath(e->name, path, &folderLength)) why = L"outside the chosen folder";
    if (why) {
        Report(MB_ICONWARNING, L"Refused: %ls (%ls)", e->name, why);
        return EXIT_REFUSED;
    }
    /* A link already in the folder could lead anywhere: a planted junction
       would take the files out of the folder. */
    link = SfxLinkBelow(path, folderLength, IsReparsePoint, NULL);
    if (link) {
        path[link] = 0;
        Report(MB_ICONWARNING, L"Refused: %ls (%ls is a link or junction: nothing is written through it)", e->name,
               path);
        return EXIT_REFUSED;
    }
    if (e->zip.flags & 1) {
        Report(MB_ICONWARNING, L"Skipped: %ls is encrypted", e->name);
        return EXIT_BAD_ARCHIVE;
    }
    ShowProgress(e->name);
    if (e->isDir) {
        if (MakeFolders(path, 1)) return EXIT_OK;
        Report(MB_ICONERROR, L"Cannot create %ls", path);
        return EXIT_WRITE;
    }
    if (!MakeFolders(path, 0)) {
        Report(MB_ICONERROR, L"Cannot create the folder of %ls", path);
        return EXIT_WRITE;
    }
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES && !AskOverwrite(path)) {
        G.done += e->zip.size;
        Log(L"Kept: %ls", path);
        return EXIT_OK;
    }
    r = WriteEntryFile(e, path);
    *stop = r == EXIT_BAD_ARCHIVE;
    return r;
}

static int ExtractAll(void)
{
    unsigned i;
    int result, stop = 0;
    G.done = G.total = 0;
    for (i = 0; i < G.count; ++i)
        if (G.entries[i].chosen) G.total += G.entries[i].zip.size;
    result = PrepareFolder();
    if (result != EXIT_OK) return result;
    for (i = 0; i < G.count && !stop; ++i) {
        int r;
        if (!G.entries[i].chosen) continue;
        r = ExtractEntry(&G.entries[i], &stop);
        if (r != EXIT_OK) result = r;
    }
    ShowProgress(L"");
    return result;
}

/* The command line after extraction: "|" separates the program from its
 * arguments, "><" stands for the chosen folder (sfxpaths.c puts it in). */
static int RunCommand(void)
{
    wchar_t expanded[1024], program[1024];
    const wchar_t* args = NULL;
    SHELLEXECUTEINFOW info;
    HMODULE shell;
    ShellExecuteExWFn execute;
    if (!SfxExpandCommand(G.command, G.folder, expanded, sizeof expanded / sizeof *expanded)) {
        Report(MB_ICONERROR, L"Cannot run %ls", G.command);
        return EXIT_COMMAND;
    }
    wcscpy(program, expanded);
    {
        wchar_t* bar = wcschr(program, L'|');
        if (bar) {
            *bar = 0;
            args = expanded + (bar - program) + 1;
        }
    }
    shell = LoadSystemLibrary(L"shell32.dll");
    execute = shell ? (ShellExecuteExWFn)(void*)GetProcAddress(shell, "ShellExecuteExW") : NULL;
    if (!execute) return EXIT_COMMAND;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = G.window;
    info.lpVerb = L"open";
    info.lpFile = program;
    info.lpParameters = args;
    info.lpDirectory = G.folder;
    info.nShow = SW_SHOWNORMAL;
    if (!execute(&info)) {
        Report(MB_ICONERROR, L"Cannot run %ls", program);
        return EXIT_COMMAND;
    }
    if (info.hProcess) {
        /* Unattended installs wait, so that whoever started us knows when all is done. */
        if (G.silent) WaitForSingleObject(info.hProcess, INFINITE);
        CloseHandle(info.hProcess);
    }
    return EXIT_OK;
}

/* ------------------------------------------------------------ the game */

static struct {
    HMODULE dll;
    RegOpenKeyExWFn open;
    RegQueryValueExWFn query;
    RegEnumKeyExWFn enumKey;
    RegCloseKeyFn close;
} g_reg;

/* The 32-bit view in both builds, so the 64-bit test build sees what the program sees. */
static HKEY OpenKey(int currentUser, const wchar_t* key)
{
    HKEY k;
    if (!g_reg.open || g_reg.open(currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, key, 0,
                                  KEY_READ | KEY_WOW64_32KEY, &k) != ERROR_SUCCESS)
        return NULL;
    return k;
}

static int RegistryText(void* context, int currentUser, const wchar_t* key, const wchar_t* name, wchar_t* out,
                        size_t outLen)
{
    wchar_t raw[MAX_PATH];
    DWORD type, size = sizeof raw - sizeof(wchar_t);
    LONG r;
    HKEY k = OpenKey(currentUser, key);
    (void)context;
    if (!k) return 0;
    r = g_reg.query(k, name, NULL, &type, (BYTE*)raw, &size);
    g_reg.close(k);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return 0;
    raw[size / sizeof(wchar_t)] = 0;
    if (type == REG_EXPAND_SZ) {
        DWORD n = ExpandEnvironmentStringsW(raw, out, (DWORD)outLen);
        return n > 0 && n <= outLen && out[0];
    }
    if (wcslen(raw) >= outLen) return 0;
    wcscpy(out, raw);
    return out[0] != 0;
}

static int RegistrySubkey(void* context, const wchar_t* key, unsigned index, wchar_t* out, size_t outLen)
{
    DWORD n = (DWORD)outLen;
    LONG r;
    HKEY k = OpenKey(0, key);
    (void)context;
    if (!k) return 0;
    r = g_reg.enumKey(k, index, out, &n, NULL, NULL, NULL, NULL);
    g_reg.close(k);
    return r == ERROR_SUCCESS;
}

static wchar_t* TextFile(void* context, const wchar_t* path)
{
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    LARGE_INTEGER size;
    char* bytes = NULL;
    wchar_t* text = NULL;
    DWORD got = 0;
    (void)context;
    if (f == INVALID_HANDLE_VALUE) return NULL;
    /* Steam's lists are a few kilobytes; anything past a megabyte is no list of Steam's. */
    if (GetFileSizeEx(f, &size) && size.QuadPart < (1 << 20) && (bytes = (char*)malloc((size_t)size.QuadPart + 1)) &&
        ReadFile(f, bytes, (DWORD)size.QuadPart, &got, NULL) && got == (DWORD)size.QuadPart) {
        int n = got ? MultiByteToWideChar(CP_UTF8, 0, bytes, (int)got, NULL, 0) : 0;
        text = (wchar_t*)malloc(((size_t)n + 1) * sizeof(wchar_t));
        if (text) text[n ? MultiByteToWideChar(CP_UTF8, 0, bytes, (int)got, text, n) : 0] = 0;
    }
    free(bytes);
    CloseHandle(f);
    return text;
}

/* main\pak0.pak; the file system ignores letter case. */
static int HoldsGame(void* context, const wchar_t* folder)
{
    wchar_t path[MAX_PATH];
    DWORD a;
    (void)context;
    if (_snwprintf(path, MAX_PATH, L"%ls\\main\\pak0.pak", folder) < 0) return 0;
    path[MAX_PATH - 1] = 0;
    a = GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

static int FindGame(wchar_t* folder)
{
    SfxSystem system = {NULL, RegistryText, RegistrySubkey, TextFile, HoldsGame};
    g_reg.dll = LoadSystemLibrary(L"advapi32.dll");
    if (g_reg.dll) {
        g_reg.open = (RegOpenKeyExWFn)(void*)GetProcAddress(g_reg.dll, "RegOpenKeyExW");
        g_reg.query = (RegQueryValueExWFn)(void*)GetProcAddress(g_reg.dll, "RegQueryValueExW");
        g_reg.enumKey = (RegEnumKeyExWFn)(void*)GetProcAddress(g_reg.dll, "RegEnumKeyExW");
        g_reg.close = (RegCloseKeyFn)(void*)GetProcAddress(g_reg.dll, "RegCloseKey");
    }
    if (!g_reg.open || !g_reg.query || !g_reg.enumKey || !g_reg.close) g_reg.open = NULL;
    return SfxFindKingpin(&system, folder, MAX_PATH);
}

static const wchar_t* const k_notGame = L"This folder does not look like a Kingpin installation... Extract anyway?";

/* ------------------------------------------------------------ window */

#define ID_FOLDER 101
#define ID_BROWSE 102
#define ID_EXTRACT 103
#define ID_CANCEL 104
#define ID_OVR_CONFIRM 110
#define ID_OVR_ALWAYS 111
#define ID_OVR_NEVER 112
#define ID_FILES 120

static int g_windowResult = -1;
static HWND g_folderEdit;

static void Browse(HWND owner)
{
    HMODULE shell = LoadSystemLibrary(L"shell32.dll");
    SHBrowseForFolderWFn browse =
        shell ? (SHBrowseForFolderWFn)(void*)GetProcAddress(shell, "SHBrowseForFolderW") : NULL;
    SHGetPathFromIDListWFn getPath =
        shell ? (SHGetPathFromIDListWFn)(void*)GetProcAddress(shell, "SHGetPathFromIDListW") : NULL;
    HMODULE ole = LoadSystemLibrary(L"ole32.dll");
    CoInitializeExFn coInit = ole ? (CoInitializeExFn)(void*)GetProcAddress(ole, "CoInitializeEx") : NULL;
    CoTaskMemFreeFn coFree = ole ? (CoTaskMemFreeFn)(void*)GetProcAddress(ole, "CoTaskMemFree") : NULL;
    BROWSEINFOW bi;
    PIDLIST_ABSOLUTE id;
    wchar_t path[MAX_PATH];
    if (!browse || !getPath || !coInit || !coFree) return;
    coInit(NULL, COINIT_APARTMENTTHREADED);
    memset(&bi, 0, sizeof bi);
    bi.hwndOwner = owner;
    bi.lpszTitle = L"Extract to:";
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    id = browse(&bi);
    if (id && getPath(id, path)) SetWindowTextW(g_folderEdit, path);
    if (id) coFree(id);
}

/* Both windows: Extract or OK (also Return) gives 1, Cancel (also Escape, or closing it) 0. */
static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case ID_BROWSE:
            Browse(hwnd);
            return 0;
        case IDOK:
        case ID_EXTRACT:
            g_windowResult = 1;
            return 0;
        case IDCANCEL:
        case ID_CANCEL:
            g_windowResult = 0;
            return 0;
        }
        break;
    case WM_CLOSE:
        g_windowResult = 0;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

static HWND Control(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h,
                    int id)
{
    HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, (HMENU)(INT_PTR)id,
                             GetModuleHandleW(NULL), NULL);
    SendMessageW(c, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), TRUE);
    return c;
}

static HWND TopWindow(int width, int height)
{
    static int registered;
    WNDCLASSW wc;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"TrovelinSfx";
    if (!registered) registered = RegisterClassW(&wc) != 0;
    return CreateWindowExW(WS_EX_DLGMODALFRAME, wc.lpszClassName, G.caption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                           CW_USEDEFAULT, CW_USEDEFAULT, width, height, NULL, NULL, wc.hInstance, NULL);
}

/* Runs the messages of window until one of its buttons decides. */
static int WaitForAnswer(HWND window)
{
    MSG msg;
    g_windowResult = -1;
    while (g_windowResult < 0 && GetMessageW(&msg, NULL, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return g_windowResult == 1;
}

/* With SFXAskFiles: the files in a list with check boxes, all checked; the
 * ones left unchecked are not extracted. 1: go on, 0: cancel. */
static int ChooseFiles(void)
{
    HWND window = TopWindow(440, 360), list;
    LVCOLUMNW column;
    unsigned i;
    int ok;
    if (!window) return 1;
    Control(window, L"STATIC", L"Extract these files?", 0, 12, 12, 400, 16, 0);
    list = Control(window, WC_LISTVIEWW, L"",
                   WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 12, 32,
                   400, 238, ID_FILES);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    memset(&column, 0, sizeof column);
    column.mask = LVCF_WIDTH;
    column.cx = 376;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, (LPARAM)&column);
    for (i = 0; i < G.count; ++i) {
        LVITEMW item;
        memset(&item, 0, sizeof item);
        item.mask = LVIF_TEXT;
        item.iItem = (int)i;
        item.pszText = G.entries[i].name;
        SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
        ListView_SetCheckState(list, i, TRUE);
    }
    ListView_SetItemState(list, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    Control(window, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 230, 282, 85, 26, ID_EXTRACT);
    Control(window, L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 325, 282, 85, 26, ID_CANCEL);
    ShowWindow(window, SW_SHOW);
    SetFocus(list);
    ok = WaitForAnswer(window);
    for (i = 0; i < G.count; ++i) G.entries[i].chosen = ListView_GetCheckState(list, i) != 0;
    DestroyWindow(window);
    return ok;
}

/* The main window: folder, overwrite choice, progress. 1: extract, 0: cancel. */
static int ChooseFolder(void)
{
    HWND buttons[2];
    int y = 60, ok;
    wchar_t said[MAX_PATH + 32];
    G.window = TopWindow(440, 250);
    if (!G.window) return 1; /* no window system: go on as if the defaults were accepted */
    if (!G.searched) wcscpy(said, L"Extract to:");
    else if (G.found) _snwprintf(said, MAX_PATH + 32, L"Kingpin found in %ls", G.folder), said[MAX_PATH + 31] = 0;
    else wcscpy(said, L"Kingpin was not found: choose its folder");
    Control(G.window, L"STATIC", said, SS_NOPREFIX | SS_PATHELLIPSIS, 12, 12, 400, 16, 0);
    g_folderEdit =
        Control(G.window, L"EDIT", G.folder, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 12, 30, 340, 22, ID_FOLDER);
    Control(G.window, L"BUTTON", L"...", BS_PUSHBUTTON | WS_TABSTOP, 360, 30, 50, 22, ID_BROWSE);
    if (!(G.flags & SFX_FLAG_HIDE_OVERWRITE)) {
        Control(G.window, L"BUTTON", L"Ask before overwriting", BS_AUTORADIOBUTTON | WS_GROUP, 12, y, 400, 18,
                ID_OVR_CONFIRM);
        Control(G.window, L"BUTTON", L"Overwrite existing files", BS_AUTORADIOBUTTON, 12, y + 18, 400, 18,
                ID_OVR_ALWAYS);
        Control(G.window, L"BUTTON", L"Keep existing files", BS_AUTORADIOBUTTON, 12, y + 36, 400, 18, ID_OVR_NEVER);
        CheckRadioButton(G.window, ID_OVR_CONFIRM, ID_OVR_NEVER, ID_OVR_CONFIRM + G.overwrite);
    }
    y += 60;
    G.status = Control(G.window, L"STATIC", L"", SS_LEFTNOWORDWRAP, 12, y, 400, 16, 0);
    G.progress = Control(G.window, PROGRESS_CLASSW, L"", 0, 12, y + 18, 400, 16, 0);
    SendMessageW(G.progress, PBM_SETRANGE, 0, MAKELPARAM(0, 1000));
    buttons[0] =
        Control(G.window, L"BUTTON", L"Extract", BS_DEFPUSHBUTTON | WS_TABSTOP, 230, y + 44, 85, 26, ID_EXTRACT);
    buttons[1] = Control(G.window, L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 325, y + 44, 85, 26, ID_CANCEL);
    ShowWindow(G.window, SW_SHOW);
    SetFocus(buttons[0]);
    for (;;) {
        ok = (G.flags & SFX_FLAG_AUTORUN) || WaitForAnswer(G.window);
        GetWindowTextW(g_folderEdit, G.folder, MAX_PATH);
        /* A folder without the game gets one question; No goes back to the window. */
        if (!ok || !G.forGame || HoldsGame(NULL, G.folder)) break;
        if (G.flags & SFX_FLAG_AUTORUN) {
            Log(L"%ls", k_notGame);
            break;
        }
        if (MessageBoxW(G.window, k_notGame, G.caption, MB_YESNO | MB_ICONQUESTION) == IDYES) break;
    }
    if (!(G.flags & SFX_FLAG_HIDE_OVERWRITE)) {
        if (IsDlgButtonChecked(G.window, ID_OVR_ALWAYS)) G.overwrite = OVR_ALWAYS;
        else if (IsDlgButtonChecked(G.window, ID_OVR_NEVER)) G.overwrite = OVR_NEVER;
        else G.overwrite = OVR_CONFIRM;
    }
    EnableWindow(g_folderEdit, FALSE);
    EnableWindow(buttons[0], FALSE);
    EnableWindow(buttons[1], FALSE);
    return ok;
}
/* ------------------------------------------------------------ start */

static void Usage(void)
{
    Report(MB_ICONINFORMATION,
           L"Switches:\n  /S  extract without asking anything\n  /D=folder  extract into this folder\n"
           L"  /O  overwrite existing files\n  /K  keep existing files\n  /N  do not run the command after extraction\n"
           L"  /L=file  write every message to this file (UTF-8)");
}

static const wchar_t* SkipSpaces(const wchar_t* s)
{
    while (*s == L' ' || *s == L'\t') ++s;
    return s;
}

/* Reads the switches; 0 when one is not known. */
static int ParseSwitches(void)
{
    const wchar_t* s = GetCommandLineW();
    /* skip the program's own name */
    s = SkipSpaces(s);
    if (*s == L'"') {
        for (++s; *s && *s != L'"'; ++s) {}
        if (*s) ++s;
    } else {
        while (*s && *s != L' ' && *s != L'\t') ++s;
    }
    for (;;) {
        wchar_t arg[MAX_PATH + 8];
        size_t n = 0;
        int quoted = 0;
        s = SkipSpaces(s);
        if (!*s) break;
        while (*s && (quoted || (*s != L' ' && *s != L'\t'))) {
            if (*s == L'"') quoted = !quoted;
            else if (n < MAX_PATH + 6) arg[n++] = *s;
            ++s;
        }
        arg[n] = 0;
        if (arg[0] != L'/' && arg[0] != L'-') return 0;
        switch (towupper(arg[1])) {
        case L'S':
            if (arg[2]) return 0;
            G.silent = 1;
            break;
        case L'O':
            if (arg[2]) return 0;
            G.overwrite = OVR_ALWAYS;
            break;
        case L'K':
            if (arg[2]) return 0;
            G.overwrite = OVR_NEVER;
            break;
        case L'N':
            if (arg[2]) return 0;
            G.runCommand = 0;
            break;
        case L'D':
            if (arg[2] != L'=' || !arg[3]) return 0;
            if (!GetFullPathNameW(arg + 3, MAX_PATH, G.folder, NULL)) return 0;
            break;
        case L'L':
            if (arg[2] != L'=' || !arg[3]) return 0;
            G.log = _wfopen(arg + 3, L"ab");
            if (!G.log) return 0;
            break;
        default:
            return 0;
        }
    }
    return 1;
}

static void DefaultFolder(void)
{
    DWORD n;
    if (G.defaultDir[0]) {
        if (!GetFullPathNameW(G.defaultDir, MAX_PATH, G.folder, NULL)) wcscpy(G.folder, G.defaultDir);
        return;
    }
    G.searched = 1;
    G.found = FindGame(G.folder);
    if (G.found) {
        Log(L"Kingpin found in %ls", G.folder);
        return;
    }
    Log(L"Kingpin was not found: choose its folder");
    /* Beside the program, in a folder named after it. */
    n = GetModuleFileNameW(NULL, G.folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        GetCurrentDirectoryW(MAX_PATH, G.folder);
        return;
    }
    {
        wchar_t* dot = wcsrchr(G.folder, L'.');
        wchar_t* slash = wcsrchr(G.folder, L'\\');
        if (dot && (!slash || dot > slash)) *dot = 0;
    }
}

/* Never load a DLL from the download folder this program sits in. */
static void KeepDllsToSystem(void)
{
    typedef BOOL(WINAPI * SetDefaultDllDirectoriesFn)(DWORD);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    SetDefaultDllDirectoriesFn setDirs =
        kernel ? (SetDefaultDllDirectoriesFn)(void*)GetProcAddress(kernel, "SetDefaultDllDirectories") : NULL;
    if (setDirs) setDirs(0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
    SetDllDirectoryW(L"");
}

static void InitControls(void)
{
    HMODULE comctl = LoadSystemLibrary(L"comctl32.dll");
    InitCommonControlsExFn init =
        comctl ? (InitCommonControlsExFn)(void*)GetProcAddress(comctl, "InitCommonControlsEx") : NULL;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
    if (init) init(&icc);
}

/* This program's own file: the header behind its image and the archive's
 * directory. EXIT_OK, or EXIT_BAD_ARCHIVE (after a message when there is a
 * file to name). */
static int ReadSelf(void)
{
    wchar_t self[MAX_PATH];
    unsigned long long imageEnd;
    LARGE_INTEGER size;
    if (!GetModuleFileNameW(NULL, self, MAX_PATH)) return EXIT_BAD_ARCHIVE;
    G.file = CreateFileW(self, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (G.file == INVALID_HANDLE_VALUE || !GetFileSizeEx(G.file, &size)) {
        Report(MB_ICONERROR, L"Cannot read %ls", self);
        return EXIT_BAD_ARCHIVE;
    }
    G.source.context = G.file;
    G.source.size = (unsigned long long)size.QuadPart;
    G.source.read = ReadFromFile;
    if (!SfxImageEnd(&G.source, &imageEnd) || ReadHeader(imageEnd) == 0) {
        Report(MB_ICONERROR, L"This program carries no archive, or its archive is damaged.");
        return EXIT_BAD_ARCHIVE;
    }
    if (!ReadDirectory()) {
        Report(MB_ICONERROR, L"The archive in this program is damaged or truncated.");
        return EXIT_BAD_ARCHIVE;
    }
    return EXIT_OK;
}

/* The greeting, the list of files (with SFXAskFiles) and the main window.
 * 1: extract, 0: the player cancelled. */
static int AskPlayer(void)
{
    /* The greeting: its first character may choose the buttons. */
    const wchar_t* text = G.message;
    UINT buttons = MB_OK;
    if (text[0] == 1) buttons = MB_OKCANCEL, ++text;
    else if (text[0] == 2) buttons = MB_YESNO, ++text;
    if (text[0]) {
        int answer = MessageBoxW(NULL, text, G.caption, buttons | MB_ICONINFORMATION);
        if (answer == IDCANCEL || answer == IDNO) return 0;
    }
    if ((G.flags & SFX_FLAG_ASK_FILES) && !ChooseFiles()) return 0;
    return ChooseFolder();
}

/* The command after a good extraction, with a question first when the
 * header asks for one and someone is there to answer. */
static int OfferCommand(void)
{
    int run = 1;
    if ((G.flags & SFX_FLAG_ASK_CMDLINE) && !G.silent) {
        wchar_t text[400];
        _snwprintf(text, 400, L"Run %ls now?", G.command);
        text[399] = 0;
        run = MessageBoxW(G.window, text, G.caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    return run ? RunCommand() : EXIT_OK;
}

static void ReportOutcome(int result)
{
    if (result != EXIT_OK) {
        Log(L"Failed with exit code %d", result);
    } else if (!(G.flags & SFX_FLAG_NO_SUCCESS_MSG)) {
        unsigned chosen = 0, i;
        for (i = 0; i < G.count; ++i) chosen += G.entries[i].chosen;
        Report(MB_ICONINFORMATION, L"%u file(s) extracted to %ls", chosen, G.folder);
    }
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE prev, PWSTR cmdLine, int show)
{
    int result, overwriteSwitch;
    (void)instance;
    (void)prev;
    (void)cmdLine;
    (void)show;

    KeepDllsToSystem();
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    wcscpy(G.caption, L"Self-extracting Archive");
    G.runCommand = 1;
    G.overwrite = -1;
    if (!ParseSwitches()) {
        Usage();
        return EXIT_USAGE;
    }
    overwriteSwitch = G.overwrite;
    InitControls();

    result = ReadSelf();
    if (result != EXIT_OK) return result;
    G.overwrite = overwriteSwitch >= 0              ? overwriteSwitch
                  : (G.flags & SFX_FLAG_OVR_ALWAYS) ? OVR_ALWAYS
                  : (G.flags & SFX_FLAG_OVR_NEVER)  ? OVR_NEVER
                                                    : OVR_CONFIRM;
    G.forGame = !G.defaultDir[0];
    if (!G.folder[0]) DefaultFolder();

    if (!G.silent) {
        if (!AskPlayer()) return EXIT_CANCELLED;
    } else if (G.forGame && !HoldsGame(NULL, G.folder)) {
        Log(L"%ls", k_notGame); /* nobody to ask: extracted all the same */
    }

    result = ExtractAll();
    if (result == EXIT_OK && G.command[0] && G.runCommand) result = OfferCommand();
    ReportOutcome(result);
    if (G.log) fclose(G.log);
    return result;
}

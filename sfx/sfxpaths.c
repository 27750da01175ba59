/* See sfxpaths.h. */
#include "sfxpaths.h"

#include "sfxarchive.h"

#include <stdlib.h>
#include <string.h>

/* Finds the folder Kingpin is installed in, asking the system only through SfxSystem's callbacks.
   SfxFindKingpin tries the App Paths values first, then Steam's libraries, then GOG's games, and
   stops at the first folder that Try accepts. The Steam search reads its KeyValues files with
   SfxReadVdf, whose visitors collect library folders and the game's folder name. SfxPlainFolder
   gives every candidate one form before it is compared or tested. SfxExpandCommand stands apart
   and puts a folder into a command line. */
#define MAX_LIBRARIES 32

static wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? (wchar_t)(c - (L'a' - L'A')) : c; }

/* Ignores case for ASCII letters only. The last comparison decides for texts of unequal length:
   "King" against "Kingpin" stops at the NUL, which differs from "p". */
static int SameText(const wchar_t* a, const wchar_t* b)
{
    for (; *a && Upper(*a) == Upper(*b); ++a, ++b) {}
    return Upper(*a) == Upper(*b);
}

/* ------------------------------------------------------------ vdf */

/* The next token of a KeyValues text at *s: 1 a text (quoted or bare) in
 * token, '{' or '}', or 0 at the end. */
static int NextToken(const wchar_t** s, wchar_t* token, size_t tokenLen)
{
    const wchar_t* p = *s;
    size_t n = 0;
    for (;;) {
        while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n' || *p == 0xFEFF) ++p;
        if (p[0] == L'/' && p[1] == L'/') {
            while (*p && *p != L'\n') ++p;
            continue;
        }
        break;
    }
    if (!*p) {
        *s = p;
        return 0;
    }
    if (*p == L'{' || *p == L'}') {
        *s = p + 1;
        return *p;
    }
    if (*p == L'"') {
        /* A backslash takes the next character with it, so an escaped quote does not end the text
           and "C:\\Games" in the file becomes C:\Games. Characters that do not fit token are
           dropped, but reading goes on to the closing quote, so the next token starts in the right
           place. */
        for (++p; *p && *p != L'"'; ++p) {
            wchar_t c = *p;
            if (c == L'\\' && p[1]) {
                c = *++p;
                if (c == L'n') c = L'\n';
                else if (c == L't') c = L'\t';
            }
            if (n + 1 < tokenLen) token[n++] = c;
        }
        if (*p) ++p;
    } else {
        /* *p is tested first because wcschr also finds the terminating NUL. The first character
           cannot be a delimiter here, so each call moves forward. */
        for (; *p && !wcschr(L" \t\r\n{}\"", *p); ++p)
            if (n + 1 < tokenLen) token[n++] = *p;
    }
    token[n] = 0;
    *s = p;
    return 1;
}

/* Texts pair up as key and value, and a brace drops a waiting key, so a block's name is never
   reported. For "a" { "b" "c" } the visitor gets depth 1, key b, value c. Both strings live in
   local buffers and must be copied to be kept. */
void SfxReadVdf(const wchar_t* text, SfxVdfVisit visit, void* context)
{
    wchar_t key[SFX_MAX_PATH], token[SFX_MAX_PATH];
    int haveKey = 0, kind;
    unsigned depth = 0;
    while ((kind = NextToken(&text, token, SFX_MAX_PATH)) != 0) {
        if (kind == L'{') {
            ++depth;
            haveKey = 0;
        } else if (kind == L'}') {
            /* A surplus closing brace leaves the depth at 0 instead of wrapping it to a huge
               number. */
            if (depth) --depth;
            haveKey = 0;
        } else if (!haveKey) {
            wcscpy(key, token);
            haveKey = 1;
        } else {
            visit(context, depth, key, token);
            haveKey = 0;
        }
    }
}

/* ------------------------------------------------------------ folders */

void SfxPlainFolder(wchar_t* folder)
{
    size_t n;
    wchar_t* p;
    /* Moving as many characters as the old length takes the terminating NUL along. */
    if (folder[0] == L'"') memmove(folder, folder + 1, wcslen(folder) * sizeof(wchar_t));
    /* A value may be a list of folders, of which the first is kept. "C:/Games/Kingpin/";D:\x ends
       up as C:\Games\Kingpin. */
    if ((p = wcschr(folder, L';')) != NULL) *p = 0;
    if ((p = wcschr(folder, L'"')) != NULL) *p = 0;
    for (p = folder; *p; ++p)
        if (*p == L'/') *p = L'\\';
    n = wcslen(folder);
    /* The backslash of a drive root stays, since "C:" alone means the current folder on that
       drive, not its root. */
    while (n > 0 && (folder[n - 1] == L'\\' || folder[n - 1] == L' ') && !(n == 3 && folder[1] == L':'))
        folder[--n] = 0;
}

static int IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

int SfxExpandCommand(const wchar_t* command, const wchar_t* folder, wchar_t* out, size_t outLen)
{
    const size_t folderLength = wcslen(folder);
    size_t n = 0;
    while (*command) {
        size_t length = folderLength;
        int named;
        if (command[0] != L'>' || command[1] != L'<') {
            if (n + 1 >= outLen) return 0;
            out[n++] = *command++;
            continue;
        }
        command += 2;
        /* The end of the command is tested apart, because wcschr would find the NUL in the set's
           own terminator. */
        named = *command && !wcschr(L" \t\"|", *command);
        if (named) {
            /* The folder's separators and the name's give way to one. */
            while (length > 0 && IsSeparator(folder[length - 1])) --length;
            while (IsSeparator(*command)) ++command;
        }
        if (n + length + (size_t)named >= outLen) return 0;
        memcpy(out + n, folder, length * sizeof(wchar_t));
        n += length;
        if (named) out[n++] = L'\\';
    }
    if (n >= outLen) return 0;
    out[n] = 0;
    return 1;
}

/* folder + "\" + tail into out (SFX_MAX_PATH characters); 0 when too long. */
static int Join(wchar_t* out, const wchar_t* folder, const wchar_t* tail)
{
    size_t a = wcslen(folder), b = wcslen(tail);
    int slash = a > 0 && folder[a - 1] != L'\\';
    if (a + slash + b >= SFX_MAX_PATH) return 0;
    wcscpy(out, folder);
    if (slash) out[a++] = L'\\';
    wcscpy(out + a, tail);
    return 1;
}

/* Takes folder (made plain) when it holds the game. */
static int Try(const SfxSystem* sys, const wchar_t* folder, wchar_t* out, size_t outLen)
{
    wchar_t plain[SFX_MAX_PATH];
    if (wcslen(folder) >= SFX_MAX_PATH) return 0;
    wcscpy(plain, folder);
    SfxPlainFolder(plain);
    /* out is written only after the folder passed, so a refused candidate leaves it as it was for
       the next try. */
    if (!plain[0] || wcslen(plain) >= outLen || !sys->holdsGame(sys->context, plain)) return 0;
    wcscpy(out, plain);
    return 1;
}

/* ------------------------------------------------------------ Steam */

typedef struct {
    /* Only the first count folders are valid; the slot after them may hold a candidate that
       AddLibrary turned down. */
    wchar_t folders[MAX_LIBRARIES][SFX_MAX_PATH];
    unsigned count;
} Libraries;

static void AddLibrary(Libraries* libs, const wchar_t* folder)
{
    unsigned i;
    if (libs->count == MAX_LIBRARIES || wcslen(folder) >= SFX_MAX_PATH) return;
    /* The candidate is made plain in the free slot and compared there, and becomes part of the
       list only when count goes up. This way one library spelled with other slashes or letter case
       is not searched twice. */
    wcscpy(libs->folders[libs->count], folder);
    SfxPlainFolder(libs->folders[libs->count]);
    if (!libs->folders[libs->count][0]) return;
    for (i = 0; i < libs->count; ++i)
        if (SameText(libs->folders[i], libs->folders[libs->count])) return;
    ++libs->count;
}

static int AllDigits(const wchar_t* s)
{
    if (!*s) return 0;
    for (; *s; ++s)
        if (*s < L'0' || *s > L'9') return 0;
    return 1;
}

/* libraryfolders.vdf names each library as "path" in a numbered block, or
 * (the older form) as the value of a number right under its top block. */
static void VisitLibrary(void* context, unsigned depth, const wchar_t* key, const wchar_t* value)
{
    /* The first form is "0" { "path" "D:\\Games" } within the top block, so path lies at depth 2.
       In the older form "1" "D:\\Games" lies at depth 1, where keys that are not numbers are
       passed over. */
    if ((depth == 2 && SameText(key, L"path")) || (depth == 1 && AllDigits(key)))
        AddLibrary((Libraries*)context, value);
}

static void VisitManifest(void* context, unsigned depth, const wchar_t* key, const wchar_t* value)
{
    wchar_t* installDir = (wchar_t*)context;
    /* The first installdir wins, which relies on the caller passing an empty string to begin with. */
    if (depth == 1 && SameText(key, L"installdir") && !installDir[0] && wcslen(value) < SFX_MAX_PATH)
        wcscpy(installDir, value);
}

static int FindOnSteam(const SfxSystem* sys, wchar_t* out, size_t outLen)
{
    wchar_t steam[SFX_MAX_PATH], path[SFX_MAX_PATH];
    wchar_t* text;
    Libraries* libs;
    unsigned i;
    int found = 0;
    if (!sys->readValue(sys->context, 1, L"Software\\Valve\\Steam", L"SteamPath", steam, SFX_MAX_PATH)) return 0;
    libs = (Libraries*)calloc(1, sizeof *libs);
    if (!libs) return 0;
    AddLibrary(libs, steam);
    /* libs->folders[0] is Steam's own folder, and its library file names the others. Without that
       file the search still covers this first one. */
    if (libs->count && Join(path, libs->folders[0], L"steamapps\\libraryfolders.vdf") &&
        (text = sys->readText(sys->context, path)) != NULL) {
        SfxReadVdf(text, VisitLibrary, libs);
        free(text);
    }
    for (i = 0; i < libs->count && !found; ++i) {
        wchar_t installDir[SFX_MAX_PATH] = {0}, apps[SFX_MAX_PATH], common[SFX_MAX_PATH];
        if (!Join(apps, libs->folders[i], L"steamapps")) continue;
        if (Join(path, apps, L"appmanifest_" SFX_KINGPIN_APP_ID L".acf") &&
            (text = sys->readText(sys->context, path)) != NULL) {
            SfxReadVdf(text, VisitManifest, installDir);
            free(text);
        }
        if (!Join(common, apps, L"common")) continue;
        /* The manifest's folder is one name under common; anything else is no folder of Steam's. */
        if (installDir[0] && !wcspbrk(installDir, L"\\/:") && wcscmp(installDir, L"..") != 0 &&
            Join(path, common, installDir))
            found = Try(sys, path, out, outLen);
        /* Tried when the manifest is absent, names no usable folder, or names one that does not
           hold the game. */
        if (!found && Join(path, common, L"Kingpin")) found = Try(sys, path, out, outLen);
    }
    free(libs);
    return found;
}

/* ------------------------------------------------------------ GOG */

/* GOG names the game "Kingpin" or "Kingpin: Life of Crime". */
static int IsKingpinName(const wchar_t* name)
{
    static const wchar_t kingpin[] = L"Kingpin";
    size_t n = wcslen(kingpin);
    wchar_t head[8];
    if (wcslen(name) < n) return 0;
    /* Copies just the first seven characters, so SameText compares the start of the name. What
       follows must be the end or a colon: "Kingpin: Life of Crime" passes, "Kingpin 2" does not. */
    wmemcpy(head, name, n);
    head[n] = 0;
    return SameText(head, kingpin) && (name[n] == 0 || name[n] == L':');
}

static int FindOnGog(const SfxSystem* sys, wchar_t* out, size_t outLen)
{
    static const wchar_t games[] = L"SOFTWARE\\GOG.com\\Games";
    wchar_t id[128], key[200], value[SFX_MAX_PATH];
    unsigned i;
    /* The fixed limit ends the loop even if subkey never reports the end of the list. */
    for (i = 0; i < 10000 && sys->subkey(sys->context, games, i, id, 128); ++i) {
        if (wcslen(games) + 1 + wcslen(id) >= 200) continue;
        wcscpy(key, games);
        wcscat(key, L"\\");
        wcscat(key, id);
        /* value holds the name first and then the path, so the name has to be checked before the
           second read overwrites it. */
        if (sys->readValue(sys->context, 0, key, L"gameName", value, SFX_MAX_PATH) && IsKingpinName(value) &&
            sys->readValue(sys->context, 0, key, L"path", value, SFX_MAX_PATH) && Try(sys, value, out, outLen))
            return 1;
    }
    return 0;
}

/* ------------------------------------------------------------ all */

int SfxFindKingpin(const SfxSystem* sys, wchar_t* out, size_t outLen)
{
    static const wchar_t appPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kingpin.exe";
    wchar_t value[SFX_MAX_PATH];
    int currentUser;
    for (currentUser = 0; currentUser < 2; ++currentUser)
        if (sys->readValue(sys->context, currentUser, appPath, L"Path", value, SFX_MAX_PATH) &&
            Try(sys, value, out, outLen))
            return 1;
    /* The || keeps GOG from being asked once Steam has given a folder. */
    return FindOnSteam(sys, out, outLen) || FindOnGog(sys, out, outLen);
}

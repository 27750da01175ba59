/* Where the player's Kingpin is, without Windows: the places looked at and
 * their order, Steam's libraryfolders.vdf and appmanifest files; and the
 * command line run after extraction with the chosen folder put in. sfxstub.c
 * gives it the registry and the file system through SfxSystem; the tests
 * give it tables. Plain C99, wide text as the stub keeps it. */
#ifndef SFXPATHS_H
#define SFXPATHS_H

#include <stddef.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Steam's number for Kingpin: Life of Crime. */
#define SFX_KINGPIN_APP_ID L"38430"

typedef struct {
    void* context;
    /* The text value `name` of registry key `key` (under HKEY_CURRENT_USER
     * when currentUser, else HKEY_LOCAL_MACHINE; 32-bit view) in out, which
     * holds outLen characters; 1 when there is one. */
    int (*readValue)(void* context, int currentUser, const wchar_t* key, const wchar_t* name, wchar_t* out,
                     size_t outLen);
    /* The name of the index-th subkey of HKEY_LOCAL_MACHINE\key; 0 past the last. */
    int (*subkey)(void* context, const wchar_t* key, unsigned index, wchar_t* out, size_t outLen);
    /* The whole text file (UTF-8) at path, widened, or NULL; released with free(). */
    wchar_t* (*readText)(void* context, const wchar_t* path);
    /* Whether folder holds main\pak0.pak (any letter case). */
    int (*holdsGame)(void* context, const wchar_t* folder);
} SfxSystem;

/* The first Kingpin installation found, in this order: the application path
 * of kingpin.exe (HKLM, then HKCU); Steam's own folder and every library of
 * its steamapps\libraryfolders.vdf, each with the folder its
 * appmanifest_38430.acf names in steamapps\common, then steamapps\common\Kingpin;
 * the GOG entry whose gameName is Kingpin. A candidate counts only when it
 * holds main\pak0.pak. Writes it to out (outLen characters) and gives 1, or 0. */
int SfxFindKingpin(const SfxSystem* system, wchar_t* out, size_t outLen);

/* The keys and values of a Valve KeyValues text (.vdf, .acf): visit gets
 * each key with a text value, with the depth of blocks it lies in. */
typedef void (*SfxVdfVisit)(void* context, unsigned depth, const wchar_t* key, const wchar_t* value);
void SfxReadVdf(const wchar_t* text, SfxVdfVisit visit, void* context);

/* A folder as the registry or Steam may write it, made plain: no quotes
 * around it, nothing from the first ';' on, backslashes, no trailing
 * backslash (but after a drive, "C:\"). In place. */
void SfxPlainFolder(wchar_t* folder);

/* command with every "><" replaced by folder, into out (outLen characters);
 * 0 when it does not fit. When a name follows the "><" (anything but the
 * end, a space, a tab, '"' or '|'), exactly one backslash separates the
 * folder from it, whether the folder ends in one ("C:\", or a folder typed
 * so) or the name starts with one or more ("\" or "/"): "><Readme.txt" and
 * "><\main\x.txt" both name a file inside the folder. Otherwise the folder
 * stands as chosen. */
int SfxExpandCommand(const wchar_t* command, const wchar_t* folder, wchar_t* out, size_t outLen);

#ifdef __cplusplus
}
#endif

#endif

/* The header that the archive component's BuildSFX writes between the
 * self-extractor's image and the archive, and that the stub reads: one
 * description for both ends, in C, for the stub's compiler and the
 * component's alike.
 *
 *   bytes 0-2  SFX_HEADER_SIGNATURE ("MPV")
 *   byte  3    the SFX_FLAG_ bits below
 *   bytes 4-5  0, 1
 *   bytes 6-7  H, the header's length, little-endian
 *   from 8     caption, default folder, command line, message: each a length
 *              byte and that many bytes
 *   up to H    zeros
 */
#ifndef SFXHEADER_H
#define SFXHEADER_H

#define SFX_HEADER_SIGNATURE "MPV"
#define SFX_HEADER_FIXED 8 /* the bytes before the four texts */

#define SFX_FLAG_ASK_CMDLINE 0x01    /* let the user edit the command line */
#define SFX_FLAG_ASK_FILES 0x02      /* let the user choose the files */
#define SFX_FLAG_HIDE_OVERWRITE 0x04 /* no choice of the overwrite mode */
#define SFX_FLAG_OVR_ALWAYS 0x08     /* overwrite without asking */
#define SFX_FLAG_OVR_NEVER 0x10      /* never overwrite */
#define SFX_FLAG_NO_CHECK_SIZE 0x20  /* do not check the archive's size */
#define SFX_FLAG_AUTORUN 0x40        /* extract at once, without the window */
#define SFX_FLAG_NO_SUCCESS_MSG 0x80 /* no message after a good extraction */

#endif

// Compiled (not run) for i686 Windows: the protocol headers' own checks of
// the 32-bit byte offsets fire there, and this makes sure they are active.
#include "ZCallBck.h"
#include "ZIPDLL.h"

static_assert(sizeof(void*) == 4, "this check is meant for a 32-bit target");
static_assert(sizeof(ZipParams) == 216 && sizeof(ZipParamsOld) == 16520 && sizeof(ZipSpecEntry) == 104);
static_assert(sizeof(ZipCallbackRec) == 540);

#include "app/win/ReleaseNotesDlg.h"

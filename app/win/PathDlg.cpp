#include "app/win/PathDlg.h"

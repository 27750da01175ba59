#include "app/win/InsertDlg.h"

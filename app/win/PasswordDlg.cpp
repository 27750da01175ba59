#include "app/win/PasswordDlg.h"

#include "app/win/VerifyReport.h"

#include "app/win/Progress.h"

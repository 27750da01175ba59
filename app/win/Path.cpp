#include "app/win/Path.h"

#include "app/win/Load.h"

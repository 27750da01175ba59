#include "app/win/SFX.h"

#include "app/win/About.h"

#include "app/win/Main.h"

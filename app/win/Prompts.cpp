#include "app/win/Prompts.h"

#include "LoopbackService.h"

#include "TGridViewEvents.h"

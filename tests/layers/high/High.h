#pragma once
// Above low/: may include it.
#include "low/Low.h"

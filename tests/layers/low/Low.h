#pragma once
// Below high/, so this include goes the wrong way.
#include "high/High.h"

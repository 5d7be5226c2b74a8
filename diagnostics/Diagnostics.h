#pragma once
// Every line the converter writes to standard error, in one place, a header
// for each kind. Errors read "*** ... ***", progress "--- ... ---", the
// recognised model "=== ... ===".

#include "diagnostics/Cable.h"
#include "diagnostics/Generic.h"
#include "diagnostics/Import.h"
#include "diagnostics/Lists.h"
#include "diagnostics/Output.h"
#include "diagnostics/Program.h"

// The component model in one include: interfaces, counted pointer, option sets and typed access,
// error info, module log/profiler hooks and the factory export.
#pragma once

#include "DbmsDescriptor.h"
#include "ILog.h"
#include "IProfiler.h"
#include "MVDBErrorInfo.h"
#include "MVDBFactory.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MVDBOptionSet.h"
#include "MVDBTypeKeys.h"
#include "MVDBUnknown.h"

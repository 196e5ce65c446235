// The date, time and timestamp formats of the export files that each target product loads
// without conversion; the schema's defaults for products not listed.
#pragma once

#include <string>

#include "DbmsDescriptor.h"

// optionId: 74 DATETIME_FORMAT, 76 DATE_FORMAT, 78 TIME_FORMAT; empty for any other id.
std::string GetTargetDateTimeFormat(const DbmsDescriptor& target, int optionId);

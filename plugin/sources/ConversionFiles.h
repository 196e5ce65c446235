// Where a document's converted files lie.
#pragma once

#include <QString>

// The first file of the Target folder named name.ext for one of the extensions of "name.ext1,ext2";
// empty when none exists or the text has no ".".
QString findExistingTargetFile(const QString& nameWithExtensions);

// The exported columns' descriptors as the result-set reader holds them.
#pragma once

#include <functional>

#include "CODBCManager.h"

// The descriptor of the i-th exported column: i goes through order (the exporter's column order)
// when there is one. Throws the integer -1 when the reader holds no descriptors or the position
// lies outside them.
RSColumnDesc& GetColumnDesc(CODBCManager& reader, const std::function<int(int)>& order, int i);

// The largest MaxDataLength of the first count exported columns that are not skipped; 0 when
// there is none.
unsigned GetMaxLongData(CODBCManager& reader, const std::function<int(int)>& order, int count);

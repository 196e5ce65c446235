// Object-name templates of the two databases of a comparison, from the project's schemas.
#pragma once

#include <string>
#include <vector>

// The stylesheet that turns the project's selected schemas into "name.*" patterns ("target.*"
// for the second database where a schema has a target), joined by ",".
const std::string& CompareTemplateStylesheet();

// The comma-separated patterns of the project XML; empty when it selects no schema or cannot be
// read.
std::string CreateCompareTemplate(bool first, const std::string& projectXml);

// Oracle's spatial type in table DDL: every bare type reference qualified with its schema once.
#pragma once

#include <string>

// "SDO_GEOMETRY" written as a word of its own becomes "MDSYS.SDO_GEOMETRY"; a qualified one, a
// longer name holding it, quoted names, string literals and comments are left as they are.
std::string QualifySpatialTypeNames(const std::string& text);

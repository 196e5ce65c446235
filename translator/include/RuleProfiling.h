// The profile points rules name with prof_start and the sections they hold open, shared by every
// translator of the process (the saved global state carries them).
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>

struct RuleProfileState
{
    std::mutex lock;
    std::map<std::string, int> points; // name -> profile point id
    std::deque<int> stack;             // open sections, innermost last
};

RuleProfileState& RuleProfiles();

// The server list setting: host names separated by commas.
#pragma once
#include <string>
#include <vector>

// The non-empty names in the order given ("a,,b," gives a and b).
std::vector<std::string> SplitServerList(const std::string &list);

// Every name followed by a comma, as the setting is written.
std::string JoinServerList(const std::vector<std::string> &names);

#include "server_list.h"

std::vector<std::string> SplitServerList(const std::string &list) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    if (comma > start) names.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

std::string JoinServerList(const std::vector<std::string> &names) {
  std::string list;
  for (const std::string &n : names) {
    list += n;
    list += ',';
  }
  return list;
}

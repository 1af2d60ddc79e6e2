// Error texts, the server list and the settings' defaults and checks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "error_text.h"
#include "server_list.h"
#include "settings.h"

namespace {

// Checks three parts that need neither a network nor the real settings storage. Error numbers are
// turned into text, server lists are split and joined, and settings pass through LoadSettings and
// SaveSettings by way of MemoryStore, an in-memory store that also logs the order of writes. The
// list and settings tests go both ways, so a change in the written form has to be matched by the
// code that reads it.
TEST(ErrorText, KnownUnknownAndZero) {
  EXPECT_EQ("No WinSock error", ErrorText(0));
  EXPECT_EQ("WSAEINTR: Interrupted 'system call'", ErrorText(10004));
  EXPECT_EQ("WSAEWOULDBLOCK: Would block", ErrorText(10035));
  EXPECT_EQ("WSAECONNREFUSED: Connection refused", ErrorText(10061));
  EXPECT_EQ("WSAHOST_NOT_FOUND: Host not found (authoritative)", ErrorText(11001));
  EXPECT_EQ("WSANO_DATA: No host data record of requested type", ErrorText(11004));
  EXPECT_EQ("Unrecognised error number 12345", ErrorText(12345));
  EXPECT_EQ("Unrecognised error number -1", ErrorText(-1));
  // Each unknown text is its own, not a shared buffer overwritten later.
  std::string a = ErrorText(1), b = ErrorText(2);
  EXPECT_EQ("Unrecognised error number 1", a);
}

TEST(ErrorText, EveryListedCodeHasItsOwnText) {
  int listed = 0;
  for (int code = 10000; code < 11010; ++code) {
    std::string t = ErrorText(code);
    // rfind with position 0 tests for a prefix without searching the rest of the text.
    if (t.rfind("Unrecognised", 0) == 0) continue;
    ++listed;
    EXPECT_EQ("WSA", t.substr(0, 3)) << code;
  }
  // Adding or removing a code in this range changes the count, so this number has to change with
  // the table.
  EXPECT_EQ(50, listed);
}

struct SplitCase {
  const char *list;
  std::vector<std::string> names;
};

// Empty parts vanish wherever they stand, but spaces are kept: "x , y" gives "x " and " y", so
// callers get names untrimmed.
TEST(ServerList, SplitSkipsEmptyParts) {
  const SplitCase cases[] = {
      {"a,,b", {"a", "b"}},
      {"a,b,", {"a", "b"}},
      {",a", {"a"}},
      {"", {}},
      {",,,", {}},
      {"time.example.org", {"time.example.org"}},
      {"x , y", {"x ", " y"}},
  };
  for (const SplitCase &c : cases) EXPECT_EQ(c.names, SplitServerList(c.list)) << c.list;
}

TEST(ServerList, JoinEndsEveryNameWithAComma) {
  EXPECT_EQ("a,b,", JoinServerList({"a", "b"}));
  EXPECT_EQ("", JoinServerList({}));
  // "b,,a," splits into b and a, joins as "b,a," and splits into the same two names: the text may
  // change, the names may not.
  EXPECT_EQ(SplitServerList("b,,a,"), SplitServerList(JoinServerList(SplitServerList("b,,a,"))));
}

TEST(ServerList, DefaultListIsWrittenForm) {
  std::vector<std::string> names = SplitServerList(kDefaultServers);
  ASSERT_FALSE(names.empty());
  // Holds only if the default list ends with a comma and has no empty part; an edit that breaks
  // this would make the list change on its first rewrite.
  EXPECT_EQ(kDefaultServers, JoinServerList(names));
  EXPECT_EQ(kDefaultServer, names[0]);
}

// A key of named values in memory; each write is logged in order.
class MemoryStore : public SettingsStore {
 public:
  std::map<std::string, uint32_t> dwords;
  std::map<std::string, std::string> strings;
  std::vector<std::string> order;
  bool ReadDwordValue(const char *name, uint32_t *value) override {
    // Looking up with find keeps a missing name out of the map; on false the caller's value is
    // left as it was.
    auto it = dwords.find(name);
    if (it == dwords.end()) return false;
    *value = it->second;
    return true;
  }
  bool ReadStringValue(const char *name, std::string *value) override {
    auto it = strings.find(name);
    if (it == strings.end()) return false;
    *value = it->second;
    return true;
  }
  void WriteDwordValue(const char *name, uint32_t value) override {
    dwords[name] = value;
    // A name written twice appears twice here, though the map keeps only the last value.
    order.push_back(name);
  }
  void WriteStringValue(const char *name, const std::string &value) override {
    strings[name] = value;
    order.push_back(name);
  }
};

TEST(Settings, EmptyKeyGivesTheDefaults) {
  MemoryStore store;
  HorlogSettings s = LoadSettings(store);
  EXPECT_EQ(kDefaultServer, s.server);
  EXPECT_EQ(kDefaultServers, s.servers);
  EXPECT_EQ(1u, s.set);
  EXPECT_EQ(1u, s.often);
  EXPECT_EQ(0u, s.startMinimized);
  EXPECT_EQ(0u, s.hidden);
  EXPECT_EQ(10u, s.frequency);
  EXPECT_EQ(0u, s.max);
  EXPECT_EQ(15u, s.pause);
  // Loading must not write the defaults back into an empty store.
  EXPECT_TRUE(store.order.empty());
}

TEST(Settings, OutOfRangeValuesTakeTheirDefaults) {
  // Frequency is tried just below and just above its range, 0 and 1000, and Max just above; the
  // save test shows that 999 is accepted for both.
  const std::pair<const char *, uint32_t> bad[] = {
      {"Set", 2}, {"Often", 7}, {"StartMinimized", 0xFFFFFFFFu}, {"Hidden", 3},
      {"Frequency", 0}, {"Frequency", 1000}, {"Max", 1000}, {"Pause", 0xFFFFFFFFu},
  };
  for (const auto &b : bad) {
    // Each bad value gets its own store, so the other settings are missing and the whole result
    // must equal a default-constructed HorlogSettings.
    MemoryStore store;
    store.dwords[b.first] = b.second;
    HorlogSettings s = LoadSettings(store);
    HorlogSettings d;
    EXPECT_EQ(d.set, s.set) << b.first;
    EXPECT_EQ(d.often, s.often) << b.first;
    EXPECT_EQ(d.startMinimized, s.startMinimized) << b.first;
    EXPECT_EQ(d.hidden, s.hidden) << b.first;
    EXPECT_EQ(d.frequency, s.frequency) << b.first;
    EXPECT_EQ(d.max, s.max) << b.first;
    EXPECT_EQ(d.pause, s.pause) << b.first;
  }
}

TEST(Settings, SaveWritesEveryValueInOrderAndLoadsBack) {
  MemoryStore store;
  HorlogSettings s;
  s.server = "127.0.0.1";
  s.servers = "b,a,";
  // The numbers from here on differ from their defaults, so a value lost in saving or loading
  // shows up as its default. They also include the limits 999 and a pause of 0.
  s.set = 0;
  s.often = 0;
  s.startMinimized = 1;
  s.hidden = 1;
  s.frequency = 999;
  s.max = 999;
  s.pause = 0;
  SaveSettings(store, s);
  // The write order is fixed by this list, with the two texts last; a new setting has to be added
  // at its place here.
  const std::vector<std::string> order = {"Often", "Frequency", "Max", "StartMinimized", "Set",
                                          "Pause", "Hidden", "Server", "Servers"};
  EXPECT_EQ(order, store.order);
  HorlogSettings r = LoadSettings(store);
  EXPECT_EQ(s.server, r.server);
  EXPECT_EQ(s.servers, r.servers);
  EXPECT_EQ(s.set, r.set);
  EXPECT_EQ(s.often, r.often);
  EXPECT_EQ(s.startMinimized, r.startMinimized);
  EXPECT_EQ(s.hidden, r.hidden);
  EXPECT_EQ(s.frequency, r.frequency);
  EXPECT_EQ(s.max, r.max);
  EXPECT_EQ(s.pause, r.pause);
}

}  // namespace

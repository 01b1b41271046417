#pragma once
// Runs a command as a user would, capturing its exit status and everything it prints.
#include <cstdio>
#include <string>

namespace kvl::test {

struct Outcome {
  int status;
  std::string out;
};

inline Outcome Shell(const std::string& command) {
  Outcome r{-1, {}};
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  r.status = pclose(p);
  return r;
}

}  // namespace kvl::test

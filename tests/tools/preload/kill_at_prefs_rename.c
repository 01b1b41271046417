/* Preloaded into a player run: the process kills itself at the rename that would put a
 * new preference file in place, after the new file has been written in full.  Other
 * renames go through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

int rename(const char* from, const char* to) {
  const char* name = strrchr(to, '/');
  if (strncmp(name ? name + 1 : to, "PlayerPrefs-", 12) == 0) raise(SIGKILL);
  int (*next)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  return next(from, to);
}

#pragma once
// Lock files that keep concurrent desktop-player processes in separate resource folders.
// "_Temp0" .. "_Temp9" in the install folder; the process keeps the one it takes open,
// with an exclusive non-blocking lock, until it exits.
#include <string>

namespace kvl {

class InstanceLock {
 public:
  static constexpr int kSlots = 10;

  // Runs the lock steps for install folder `installDir` (no trailing slash) and returns the
  // resource folder this process uses: installDir + "/res/" for slot 0, "/res<k-1>/" for slot
  // k, and "/res9/" without a lock when every slot is taken.  `resPath` is the value kept
  // when this process already holds a lock.
  static std::string Take(const std::string& installDir, const std::string& resPath);

  // The slot held by this process, or -1.
  static int HeldSlot() { return slot_; }

  // Tests: close the held lock, or forget it without closing (a forked child).
  static void ReleaseForTest();
  static void ForgetForTest() { fd_ = -1; slot_ = -1; }

 private:
  static inline int fd_ = -1;  // resTempFS: open for the rest of the process
  static inline int slot_ = -1;
};

}  // namespace kvl

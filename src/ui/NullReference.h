#pragma once
// The failure of a widget used without the part it needs (a missing component, an
// uninitialised material): from a script call it becomes a script error, from an engine
// callback an Exception line in the engine log.
#include <stdexcept>
#include <string>

namespace kvl {

class NullReference : public std::runtime_error {
 public:
  explicit NullReference(const std::string& what) : std::runtime_error("null reference: " + what) {}
};

// Throws NullReference naming `what` when `p` is null.
template <class P>
void RequireNotNull(const P& p, const char* what) {
  if (!p) throw NullReference(what);
}

}  // namespace kvl

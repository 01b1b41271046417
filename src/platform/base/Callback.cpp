/*
 * Builds the shared invocation lists behind Callback; a list is never changed once made, so copies
 * of a callback can share it.
 */
#include "platform/base/Callback.h"

#include <algorithm>

namespace kvl::base::detail {

CallbackListPtr OneEntry(CallbackEntry e) { return std::make_shared<const CallbackList>(CallbackList{std::move(e)}); }

CallbackListPtr Combined(const CallbackList& a, const CallbackList& b) {
  CallbackList list;
  list.reserve(a.size() + b.size());
  list.insert(list.end(), a.begin(), a.end());
  list.insert(list.end(), b.begin(), b.end());
  return std::make_shared<const CallbackList>(std::move(list));
}

CallbackListPtr Removed(const CallbackListPtr& from, const CallbackList& w) {
  const CallbackList& f = *from;
  // Tries the last possible position first: 5 entries less a list of 2 start at 3 and go down to
  // 0. A longer w gets no try.
  for (size_t start = f.size() >= w.size() ? f.size() - w.size() + 1 : 0; start-- > 0;) {
    if (!std::equal(w.begin(), w.end(), f.begin() + static_cast<std::ptrdiff_t>(start))) continue;
    if (f.size() == w.size()) return nullptr;
    CallbackList rest(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(start));
    rest.insert(rest.end(), f.begin() + static_cast<std::ptrdiff_t>(start + w.size()), f.end());
    return std::make_shared<const CallbackList>(std::move(rest));
  }
  // Returning the same pointer tells Callback::Remove that nothing was taken out.
  return from;
}

}  // namespace kvl::base::detail

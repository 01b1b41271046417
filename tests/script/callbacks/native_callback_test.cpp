// The native multicast callback: lists, equality, combination, removal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.h"

namespace kvl::test {
namespace {

using Log = std::vector<std::string>;

// Note adds the tag's length to x, so a result tells which recorder ran: for x = 5, "a" returns 6
// and "bb" returns 7.
struct Recorder {
  Log* log;
  std::string tag;
  int Note(int x) {
    log->push_back(tag + std::to_string(x));
    return x + static_cast<int>(tag.size());
  }
};

using Cb = base::Func<int, int>;

class NativeCallbackTest : public ::testing::Test {
 protected:
  // A new Recorder is made per call, so two callbacks made with the same tag have different
  // targets and are not equal.
  Cb Make(const std::string& tag) {
    recorders_.push_back(std::make_shared<Recorder>(Recorder{&log_, tag}));
    return Cb::Bind<&Recorder::Note>(recorders_.back());
  }
  Log log_;
  std::vector<std::shared_ptr<Recorder>> recorders_;
};

TEST_F(NativeCallbackTest, InvokesInListOrderAndReturnsTheLastResult) {
  Cb a = Make("a"), bb = Make("bb");
  Cb both = a + bb + a;
  EXPECT_EQ(both.size(), 3u);
  // The list runs a, bb, a, so the result is the last a's 5 + 1 = 6 and not bb's 7.
  EXPECT_EQ(both(5), 6);
  EXPECT_EQ(log_, (Log{"a5", "bb5", "a5"}));
  std::function<int(int)> plain = both;  // a plain function of the same list
  EXPECT_EQ(plain(1), 2);
}

TEST_F(NativeCallbackTest, EqualityIsTargetAndOperation) {
  auto r = std::make_shared<Recorder>(Recorder{&log_, "r"});
  EXPECT_EQ(Cb::Bind<&Recorder::Note>(r), Cb::Bind<&Recorder::Note>(r));
  EXPECT_FALSE(Make("r") == Make("r"));  // other target
  auto lambda = [](int x) { return x; };
  // Wrapping the same lambda twice gives unequal callbacks, so a callback made by FromCallable
  // must be kept if it is to be removed later.
  EXPECT_FALSE(Cb::FromCallable(lambda) == Cb::FromCallable(lambda));
  EXPECT_TRUE(Cb{} == nullptr);
  EXPECT_FALSE(static_cast<bool>(Cb{}));
  EXPECT_THROW(Cb{}(1), std::bad_function_call);
}

TEST_F(NativeCallbackTest, RemovalTakesTheLastOccurrenceOfTheList) {
  Cb a = Make("a"), b = Make("b"), c = Make("c");
  // `what` is matched as one contiguous run, searched from the end: a + b + a minus a is a + b,
  // where a search from the front would leave b + a.
  struct Case {
    Cb from, what, expected;
  } cases[] = {
      {a + b + a, a, a + b},        // last occurrence
      {a + b + c, a + b, c},        // a sub-list
      {a + b + c, a + c, a + b + c},  // not contiguous: unchanged
      {a, a, Cb{}},                 // empty result is the null callback
      {a + b, c, a + b},            // absent: unchanged
      {Cb{}, a, Cb{}},
  };
  for (const Case& k : cases) EXPECT_EQ(Cb::Remove(k.from, k.what), k.expected);
  Cb unchanged = a + b;
  // When nothing matches, Remove hands back the same object and not an equal copy.
  EXPECT_TRUE(Cb::Remove(unchanged, c).IsSameObject(unchanged));
}

}  // namespace
}  // namespace kvl::test

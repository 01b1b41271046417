// Variable forms and the readers they need: atomics, accessors written as free
// functions of the object, absent values, weak references, free value slots and
// shared arrays; the uncounted form; results that are states or routines; and the
// registrar taking nothing but guarded entries.
#include <atomic>
#include <optional>
#include <type_traits>

#include "bind_support.h"

namespace kvl::lua::test {
namespace {

struct Part {
  int id = 0;
};

struct Rig {
  std::atomic<int64_t> done{0};
  std::atomic<double> progress{0};
  std::atomic<bool> finished{false};
  std::optional<std::string> label;
  std::optional<std::vector<int>> work;
  std::weak_ptr<Part> part;
  std::any slot;
  std::shared_ptr<std::vector<uint8_t>> bytes;
  std::vector<int> cells{1, 2, 3};
  std::string note = "n";
  int steps = 0;

  std::optional<std::vector<int>> Work() const { return work; }
};

// Accessors as free functions of the object, in each form the object can take.
std::string NoteOf(const Rig& r) { return r.note + "!"; }
void SetNoteOf(Rig& r, std::string_view v) { r.note = std::string(v) + "?"; }
int StepsOf(const Rig* r) { return r->steps; }
void SetStepsOf(Rig* r, int v) { r->steps = v * 2; }
// A view into the object, kept alive by it.
NativeArray<int> CellsOf(std::shared_ptr<Rig> r) { return {std::shared_ptr<std::vector<int>>(r, &r->cells)}; }

// Reads its parameters at their positions whatever the count.
std::string Both(Rig& r, int a, std::optional<std::string> b) {
  return r.note + std::to_string(a) + (b ? *b : "-");
}
double Count(const Rig& r) { return r.steps; }

// The state a static variable hands out.
LuaState* current = nullptr;
LuaState* Current() { return current; }

Routine Countdown(Rig& r, int n) {
  auto left = std::make_shared<int>(n);
  Rig* rig = &r;
  return {[left, rig] {
    ++rig->steps;
    if (rig->steps > 90) throw std::runtime_error("runaway routine");
    return --*left > 0;
  }};
}

class VarsTest : public BindTest {
 protected:
  VarsTest() {
    Global([](Registrar& r) {
      r.BeginClass<Part>("Part");
      r.RegFunction("New", Constructors<Part, New<>>);
      r.RegVar("id", Getter<Part, &Part::id>, Setter<Part, &Part::id>);
      r.EndClass();
      r.BeginClass<Rig>("Rig");
      r.RegFunction("New", Constructors<Rig, New<>>);
      r.RegFunction("Both", Uncounted<Rig, SelfFn<&Both>>);
      r.RegFunction("__len", Uncounted<Rig, SelfFn<&Count>>);
      r.RegFunction("Countdown", SelfFunction<Rig, &Countdown>);
      r.RegVar("done", Getter<Rig, &Rig::done>, Setter<Rig, &Rig::done>);
      r.RegVar("progress", Getter<Rig, &Rig::progress>, Setter<Rig, &Rig::progress>);
      r.RegVar("finished", Getter<Rig, &Rig::finished>, Setter<Rig, &Rig::finished>);
      r.RegVar("label", Getter<Rig, &Rig::label>, Setter<Rig, &Rig::label>);
      r.RegVar("work", Getter<Rig, &Rig::Work>, Setter<Rig, &Rig::work>);
      r.RegVar("part", Getter<Rig, &Rig::part>, Setter<Rig, &Rig::part>);
      r.RegVar("slot", Getter<Rig, &Rig::slot>, Setter<Rig, &Rig::slot>);
      r.RegVar("bytes", Getter<Rig, &Rig::bytes>, Setter<Rig, &Rig::bytes>);
      r.RegVar("note", Getter<Rig, &NoteOf>, Setter<Rig, &SetNoteOf>);
      r.RegVar("steps", Getter<Rig, &StepsOf>, Setter<Rig, &SetStepsOf>);
      r.RegVar("cells", Getter<Rig, &CellsOf>, Setter<Rig, &Rig::cells>);
      r.RegVar("Current", StaticGetter<&Current>);
      r.EndClass();
    });
    Run("rig = Rig.New()");
  }
};

TEST_F(VarsTest, VariablesReadAndWriteThroughTheirKinds) {
  const Case cases[] = {
      // atomics: loaded and stored whole, by their value's kind
      {"(function() rig.done = 5 rig.progress = 0.25 rig.finished = true end)() or "
       "tostring(rig.done) .. rig.progress .. tostring(rig.finished)",
       "50.25true"},
      {"(function() rig.done = 'x' end)()", "error: bad argument #3 to '__newindex' (long expected, got string)"},
      {"(function() rig.finished = 1 end)()", "error: (boolean expected, got number)"},
      // absent texts and arrays: nil in, nil out
      {"rig.label", "nil"},
      {"(function() rig.label = 7 end)() or rig.label", "7"},
      {"(function() rig.label = 'a' rig.label = nil end)() or rig.label", "nil"},
      {"(function() rig.label = {} end)()", "error: (string expected, got table)"},
      {"rig.work", "nil"},
      {"(function() rig.work = {4, 5} end)() or #rig.work .. rig.work[2]", "25"},
      {"rig.work == rig.work", "false"},  // a copy each time
      {"(function() rig.work = nil end)() or rig.work", "nil"},
      {"(function() rig.work = {'x'} end)()", "error: (int[] expected, got table)"},
      // accessors as free functions: by reference, by pointer, by shared view
      {"rig.note", "n!"},
      {"(function() rig.note = 'm' end)() or rig.note", "m?!"},
      {"(function() rig.steps = 4 end)() or rig.steps", "8"},
      {"rawequal(rig.cells, rig.cells) and #rig.cells", "3"},
      {"(function() rig.cells[2] = 9 end)() or rig.cells[2]", "9"},
      {"(function() rig.cells = {7} end)() or #rig.cells .. rig.cells[1]", "17"},
      {"Rig.note", "error: attempt to index note on a nil value"},
      {"(function() Part.New().note = 1 end)()", "error: field or property note does not exist in class Part"},
      // shared arrays: the array itself; a string for bytes
      {"rig.bytes", "nil"},
      {"(function() rig.bytes = 'abc' end)() or rawequal(rig.bytes, rig.bytes) and #rig.bytes", "3"},
      {"(function() rig.bytes = {1} end)()", "error: (string or byte[] expected, got table)"},
      {"(function() rig.bytes = nil end)() or rig.bytes", "nil"},
  };
  for (const Case& c : cases) Expect(c.expr, c.expected);
}

TEST_F(VarsTest, WeakReferencesReadNilOnceTheObjectIsGone) {
  auto part = std::make_shared<Part>();
  part->id = 4;
  SetGlobal("part", part);
  Run("rig.part = part");
  EXPECT_EQ(Eval("rawequal(rig.part, part) and rig.part.id"), "4");
  Run("part = nil collectgarbage() collectgarbage()");
  EXPECT_EQ(Eval("rig.part.id"), "4");  // still held natively
  part.reset();
  Run("collectgarbage() collectgarbage()");  // the script objects made above held it too
  EXPECT_EQ(Eval("rig.part"), "nil");
  Expect("(function() rig.part = rig end)()", "error: (Part expected, got Rig)");
}

TEST_F(VarsTest, FreeSlotsKeepScriptValues) {
  const Case cases[] = {
      {"rig.slot", "nil"},
      {"(function() rig.slot = 'x' end)() or rig.slot", "x"},
      {"(function() local t = {} rig.slot = t held = t end)() or rawequal(rig.slot, held)", "true"},
      {"(function() rig.slot = Part.New() end)() or getmetatable(rig.slot) == Part", "true"},
      {"(function() rig.slot = nil end)() or rig.slot", "nil"},
  };
  for (const Case& c : cases) Expect(c.expr, c.expected);
  // A native value of another kind reads nil.
  auto rig = std::make_shared<Rig>();
  rig->slot = 5;
  SetGlobal("native", rig);
  Expect("native.slot", "nil");
}

TEST_F(VarsTest, UncountedFormsReadEveryParameterAtItsPosition) {
  const Case cases[] = {
      {"rig:Both(1)", "n1-"},
      {"rig:Both(2, 'b', 'extra', 4)", "n2b"},
      {"rig:Both()", "error: bad argument #2 to '?' (number expected, got no value)"},
      {"rig:Both('x', {})", "error: bad argument #2 to '?' (number expected, got string)"},
      {"Rig.Both()", "error: null reference: Rig.Both called on a nil or destroyed object"},
      {"Rig.Both(Part.New(), 1)", "error: bad argument #1 to '?' (Rig expected, got Part)"},
      // Lua hands __len a second operand
      {"(function() rig.steps = 3 end)() or #rig", "6"},
  };
  for (const Case& c : cases) Expect(c.expr, c.expected);
}

TEST_F(VarsTest, RoutinesStepUntilDoneOrFailed) {
  Run("step = rig:Countdown(3) results = {step(), step(), step(), step()}");
  EXPECT_EQ(Eval("table.concat({tostring(results[1]), tostring(results[2]), tostring(results[3]), "
                 "tostring(results[4])}, ',')"),
            "true,true,false,false");
  EXPECT_EQ(Eval("rig.steps"), "3");  // an ended routine is not stepped again
  Run("rig.steps = 45 failing = rig:Countdown(5)");
  Expect("failing()", "error: runaway routine");
  EXPECT_EQ(Eval("tostring(failing()) .. rig.steps"), "false91");  // dropped after its failure
  Expect("rig:Countdown()", "error: no overload for method takes '1' arguments");
}

TEST_F(VarsTest, StateResultsAreStateObjects) {
  current = state.get();
  EXPECT_EQ(Eval("tostring(Rig.Current) .. tostring(Rig.Current.IsClosed)"), "LuaStatefalse");
  current = nullptr;
  EXPECT_EQ(Eval("Rig.Current"), "nil");
}

// The registrar takes guarded entries only: the shapes and Guarded<Impl> make them,
// a raw C function does not convert.
int RawGet(lua_State*) { return 0; }
static_assert(!std::is_constructible_v<Entry, lua_CFunction>);
static_assert(!std::is_convertible_v<lua_CFunction, Entry>);
static_assert(!std::is_invocable_v<decltype(&Registrar::RegFunction), Registrar&, std::string_view, lua_CFunction>);
static_assert(std::is_invocable_v<decltype(&Registrar::RegFunction), Registrar&, std::string_view, Entry>);
static_assert(std::is_convertible_v<decltype(Guarded<&RawGet>), lua_CFunction>);  // the plain C API still takes one
static_assert(std::is_same_v<decltype(Getter<Rig, &Rig::steps>), const Entry>);

}  // namespace
}  // namespace kvl::lua::test

// Script objects: identity, run-time classes, engine objects, inheritance through
// script bases (late ones included), lifetime and independent states.
#include "bind_support.h"

#include "platform/engine/Object.h"

namespace kvl::lua::test {
namespace {

class Ship : public engine::Object {
 public:
  explicit Ship(int speed = 1) : speed(speed) {}
  const char* TypeName() const override { return "Ship"; }
  int Speed() const { return speed; }
  int speed;
};

class Boat : public Ship {
 public:
  const char* TypeName() const override { return "Boat"; }
  std::string Kind() const { return "boat"; }
};

class Dinghy : public Boat {};  // never bound: scripts see it as a Boat

// A second base in front of the engine base moves the Ship part off the object's address.
struct Cargo {
  virtual ~Cargo() = default;
  int tons = 40;
};
class Freighter : public Cargo, public Ship {
 public:
  // Speed 9 differs from the default 1 and from Cargo's 40, so reading the fields through an
  // unshifted pointer would not match by chance.
  Freighter() : Ship(9) {}
};

// A chain registered child first: Middle and Top name bases not registered yet.
struct Base0 {
  virtual ~Base0() = default;
  int Root() const { return 1; }
  static inline int shared = 3;
};
struct Middle : Base0 {
  int Mid() const { return 2; }
};
struct Top : Middle {};

// Holds ships for scripts, as native code does.
struct Harbour {
  // The static lives across tests and is read by every state that binds Harbour, so the fixture
  // has to clear it when it ends.
  static inline std::shared_ptr<Ship> ship;
  static std::shared_ptr<Ship> Get() { return ship; }
  static std::shared_ptr<Ship> Make(int speed) { return std::make_shared<Ship>(speed); }
  // Compares the pointers after they come back from the script, so it holds only if the reader
  // returns the same object and not a copy.
  static bool Same(std::shared_ptr<Ship> a, std::shared_ptr<Ship> b) { return a == b; }
};

// __eq and __tostring are the class tables' defaults.
void RegisterShips(Registrar& r) {
  r.BeginClass<engine::Object>("Object", "engine");
  r.RegVar("name", Getter<engine::Object, &engine::Object::name>);
  r.EndClass();
  r.BeginClass<Ship, engine::Object>("Ship");
  r.RegFunction("Speed", Function<Ship, &Ship::Speed>);
  r.RegVar("speed", Getter<Ship, &Ship::speed>, Setter<Ship, &Ship::speed>);
  r.EndClass();
  r.BeginClass<Boat, Ship>("Boat");
  r.RegFunction("Kind", Function<Boat, &Boat::Kind>);
  r.EndClass();
  r.BeginClass<Harbour>("Harbour");
  r.RegFunction("Get", Function<Harbour, &Harbour::Get>);
  r.RegFunction("Make", Function<Harbour, &Harbour::Make>);
  r.RegFunction("Same", Function<Harbour, &Harbour::Same>);
  r.EndClass();
}

class ObjectTest : public BindTest {
 protected:
  ObjectTest() { Global(RegisterShips); }
  ~ObjectTest() override { Harbour::ship.reset(); }
};

// Two pushes of one native object must give one userdata, since table keys compare by raw
// identity: seen[b] finds the entry stored under a. Two calls to Make give two objects and so two
// userdata.
TEST_F(ObjectTest, TheSameObjectIsTheSameScriptValue) {
  Harbour::ship = std::make_shared<Ship>(4);
  Run(R"(
    local a, b = Harbour.Get(), Harbour.Get()
    assert(rawequal(a, b))
    local seen = {[a] = 'first'}
    assert(seen[b] == 'first')
    assert(Harbour.Same(a, b) and a:Speed() == 4)
    assert(not rawequal(Harbour.Make(1), Harbour.Make(1)))
  )");
}

TEST_F(ObjectTest, ObjectsGetTheTableOfTheirMostDerivedBoundClass) {
  // Each object is handed over as a shared_ptr<Ship>, so the table has to come from the run-time
  // class. Dinghy has no table and falls back to its nearest bound base, Boat; Freighter likewise
  // to Ship.
  const struct {
    std::shared_ptr<Ship> ship;
    const char* check;
  } cases[] = {
      {std::make_shared<Ship>(2), "getmetatable(s) == Ship and s:Speed() == 2"},
      {std::make_shared<Boat>(), "getmetatable(s) == Boat and s:Kind() == 'boat' and s:Speed() == 1"},
      {std::make_shared<Dinghy>(), "getmetatable(s) == Boat and s:Kind() == 'boat'"},
      {std::make_shared<Freighter>(), "getmetatable(s) == Ship and s:Speed() == 9 and s.speed == 9"},
  };
  for (const auto& c : cases) {
    Harbour::ship = c.ship;
    Run(std::string("local s = Harbour.Get() assert(") + c.check + ", tostring(s))");
  }
}

TEST_F(ObjectTest, DestroyedEngineObjectsReadAsNil) {
  auto ship = std::make_shared<Ship>(3);
  Harbour::ship = ship;
  Run("held = Harbour.Get() assert(tostring(held) == ' (Ship)' and held.name == '')");
  // ship and Harbour::ship still own the object after this, so Get returns a pointer that is not
  // null; it reads as nil because the engine object counts as destroyed, not because its memory is
  // gone.
  engine::Object::DestroyImmediate(ship);
  const Case cases[] = {
      {"Harbour.Get()", "nil"},
      {"held == nil", "false"},  // Lua compares a userdata with nil without __eq
      {"Ship.__eq(held, nil)", "true"},
      {"Ship.__eq(held, Harbour.Make(1))", "false"},
      {"Ship.__eq(nil, nil)", "true"},
      {"Ship.__eq(held)", "error: no overload for method takes '1' arguments"},
      {"tostring(held)", "null"},
      {"held.speed", "error: attempt to index speed on a nil value"},
      {"(function() held.speed = 1 end)()", "error: attempt to index speed on a nil value"},
      {"held:Speed()", "error: null reference: Ship.Speed called on a nil or destroyed object"},
  };
  for (const Case& c : cases) Expect(c.expr, c.expected);
}

TEST_F(ObjectTest, LiveObjectsCompareThroughTheSharedEq) {
  Harbour::ship = std::make_shared<Boat>();
  Run(R"(
    local boat, ship = Harbour.Get(), Harbour.Make(1)
    assert(Ship.__eq(boat, Harbour.Get()) and not Ship.__eq(boat, ship))
    assert(rawequal(Ship.__eq, Boat.__eq))  -- one function, so == reaches it across classes
  )");
}

TEST_F(ObjectTest, ScriptBasesMayRegisterAfterTheirClasses) {
  Global([](Registrar& r) {
    r.BeginClass<Top, Middle>("Top");
    r.RegFunction("New", Constructors<Top, New<>>);
    r.EndClass();
  });
  // Mid is missing while Middle is unregistered, and the same lookup succeeds below without
  // registering Top again. The failed lookup must therefore leave nothing behind that hides the
  // base.
  EXPECT_EQ(Eval("Top.New():Mid()"), "error: field or method Mid does not exist in class Top");
  Global([](Registrar& r) {
    r.BeginClass<Middle, Base0>("Middle");
    r.RegFunction("Mid", Function<Middle, &Middle::Mid>);
    r.EndClass();
    r.BeginClass<Base0>("Base0");
    r.RegFunction("Root", Function<Base0, &Base0::Root>);
    r.RegVar("shared", StaticGetter<&Base0::shared>, StaticSetter<&Base0::shared>);
    r.EndClass();
  });
  Run(R"(
    local t = Top.New()
    assert(t:Mid() == 2 and t:Root() == 1)
    assert(Top.Root == Base0.Root and Top.shared == 3 and t.shared == 3)
    Top.shared = 8
  )");
  // The write through Top must land in the one native variable of Base0, not make a new entry in
  // Top's table.
  EXPECT_EQ(Base0::shared, 8);
  // The static outlives this test, and the script above expects to read 3 first, so it goes back
  // to 3.
  Base0::shared = 3;
}

TEST_F(ObjectTest, ScriptObjectsKeepTheirObjectsUntilCollected) {
  std::weak_ptr<Ship> watch;
  {
    // The local owner ends with this block, so from then on the script object is the sole owner
    // and watch tells whether it still holds the ship.
    auto ship = std::make_shared<Ship>(5);
    watch = ship;
    PushObject(state->L(), ship);
    lua_setglobal(state->L(), "kept");
  }
  Run("collectgarbage() collectgarbage()");
  EXPECT_FALSE(watch.expired());
  Run("kept = nil collectgarbage() collectgarbage()");
  EXPECT_TRUE(watch.expired());
}

TEST_F(ObjectTest, ValuesPushObjectsAsScriptObjects) {
  auto ship = std::make_shared<Ship>(6);
  Harbour::ship = ship;
  Run("function check(a, b) assert(rawequal(a, Harbour.Get()) and b == nil) checked = true end");
  // An empty pointer becomes a value that scripts see as nil, while the live one must arrive as
  // the same userdata that Get returns.
  const std::vector<Value> args{ObjectValueOf(ship), ObjectValueOf(std::shared_ptr<Ship>())};
  state->GetFunction("check").Invoke(args);
  EXPECT_TRUE(state->GetGlobal("checked").Get<bool>());
  EXPECT_EQ(ObjectFromValue<Ship>(args[0]), ship);
}

TEST_F(ObjectTest, EveryStateHasItsOwnTablesAndObjects) {
  auto other = NewState();
  Registrar r(*other);
  // Run and Global work on the fixture's state, so the second state is registered through its own
  // registrar, with the global table opened and closed by hand.
  r.BeginModule("");
  RegisterShips(r);
  r.EndModule();
  Harbour::ship = std::make_shared<Ship>(2);
  Run("Ship.extra = 1 mine = Harbour.Get()");
  other->DoString("assert(rawget(Ship, 'extra') == nil) theirs = Harbour.Get() assert(theirs:Speed() == 2)");
  EXPECT_EQ(EvalIn(*other, "tostring(rawequal(Ship, Boat))"), "false");
  // From here on the fixture has no state, so the last check must go through other. Its script
  // object keeps working though the first state's object for the same ship is gone.
  state.reset();  // closing one state leaves the other's objects alone
  other->DoString("assert(theirs:Speed() == 2)");
}

TEST_F(ObjectTest, RegistrationNeedsAnOpenModuleAndATableName) {
  Registrar r(*state);
  EXPECT_THROW(r.BeginClass<Ship>("Ship"), LuaException);
  EXPECT_THROW(r.RegFunction("f", ObjectToString), LuaException);
  Run("taken = 5");
  r.BeginModule("");
  try {
    r.BeginModule("taken");
    FAIL() << "no error";
  } catch (const LuaException& e) {
    EXPECT_STREQ(e.what(), "create table taken fail");
  }
  // The failed call also closes the global table opened before it, so there is no EndModule to
  // match that BeginModule.
  EXPECT_EQ(state->GetTop(), 0);
  // After the failure nothing is open; a new tree starts from the global table.
  r.BeginModule("");
  r.BeginModule("outer");
  r.EndModule();
  r.BeginModule("Ship");  // a class table opens as a module (nested types go there)
  r.RegFunction("Inner", ObjectToString);
  r.EndModule();
  r.EndModule();
  Run("assert(type(outer) == 'table' and type(rawget(Ship, 'Inner')) == 'function')");
}

// Class tables come with the text form and, for engine classes, the shared
// equality; a class with its own keeps them, also when its table opens again.
class Raft : public Ship {
 public:
  const char* TypeName() const override { return "Raft"; }
};
// Not an engine class, so it gets a text form from ToString but no __eq; two crates with equal
// counts stay unequal.
struct Crate {
  std::string ToString() const { return "crate of " + std::to_string(count); }
  int count = 3;
};
struct Label {};
std::string LabelText(const Label&) { return "own text"; }
// True for any pair, so two separate labels comparing equal can come only from this function, not
// from identity.
bool LabelsEqual(const Label&, const Label&) { return true; }

TEST_F(ObjectTest, ClassTablesComeWithTheirKindsDefaults) {
  Global([](Registrar& r) {
    r.BeginClass<Raft, Ship>("Raft");
    // Nothing is registered for Raft between the two calls, so its __tostring and __eq can come
    // only from the defaults.
    r.EndClass();
    r.BeginClass<Crate>("Crate");
    r.RegFunction("New", Constructors<Crate, New<>>);
    r.EndClass();
    r.BeginClass<Label>("Label");
    r.RegFunction("New", Constructors<Label, New<>>);
    r.RegFunction("__tostring", SelfFunction<Label, &LabelText>);
    r.RegFunction("__eq", SelfFunction<Label, &LabelsEqual>);
    r.EndClass();
    r.BeginClass<Label>("Label");  // opened again: what it has stays
    r.EndClass();
  });
  auto raft = std::make_shared<Raft>();
  raft->set_name("r");
  SetGlobal("raft", raft);
  Harbour::ship = std::make_shared<Ship>(1);
  const Case cases[] = {
      {"tostring(raft)", "r (Raft)"},
      {"rawequal(Raft.__eq, Ship.__eq) and raft == Harbour.Get()", "false"},
      {"rawequal(Raft.__eq, Ship.__eq) and raft ~= Harbour.Get()", "true"},
      {"Raft.__tostring(5)", "null!!"},
      {"tostring(Crate.New())", "crate of 3"},
      {"rawget(Crate, '__eq')", "nil"},
      {"Crate.New() == Crate.New()", "false"},
      {"rawequal(Crate.__tostring, Raft.__tostring)", "false"},  // one closure per class
      {"tostring(Label.New())", "own text"},
      {"Label.New() == Label.New()", "true"},
      {"tostring(Harbour.Get())", " (Ship)"},
      {"type(rawget(Harbour, '__tostring'))", "function"},
  };
  for (const Case& c : cases) Expect(c.expr, c.expected);
  engine::Object::DestroyImmediate(raft);
  // raft still owns the object, so the text null and the equality with nil come from its destroyed
  // state: null followed by true gives nulltrue.
  Expect("tostring(raft) .. tostring(Raft.__eq(raft, nil))", "nulltrue");
}

}  // namespace
}  // namespace kvl::lua::test

// Argument conversions, result forms, member shapes and their error texts.
#include <optional>

#include "bind_support.h"

namespace kvl::lua::test {
namespace {

// Echoes every parameter kind back, so a script sees what the reader made.
struct Probe {
  // Both constructors are bound under the one script name New and picked by argument count: New()
  // leaves count at 0, New(3) sets it to 3.
  Probe() = default;
  explicit Probe(int start) : count(start) {}

  static int Int(int v) { return v; }
  // The narrow kinds come back as int, so the script sees the value after narrowing: 263 keeps its
  // low eight bits, 263 - 256 = 7, and -1 becomes 255.
  static int Byte(uint8_t v) { return v; }
  // The sign bit takes part here: 200 does not fit, so its low eight bits read as 200 - 256 = -56.
  // Short does the same at 16 bits, 40000 - 65536 = -25536.
  static int SByte(int8_t v) { return v; }
  static int Short(int16_t v) { return v; }
  static int UShort(uint16_t v) { return v; }
  static int Char(char16_t v) { return v; }
  static uint32_t UInt(uint32_t v) { return v; }
  // The value passes through single precision in both directions, so 0.1 comes back as
  // 0.10000000149012, the nearest float printed as a double.
  static float Float(float v) { return v; }
  static double Double(double v) { return v; }
  static int64_t Long(int64_t v) { return v; }
  static uint64_t ULong(uint64_t v) { return v; }
  static bool Bool(bool v) { return v; }
  // Text ends at the first zero byte for this parameter kind: 'a\0b' arrives as 'a', while Bytes
  // counts all three characters.
  static std::string Str(const std::string& v) { return v; }
  static std::string Text(std::string_view v) { return std::string(v); }
  // "absent" for no text, so that nil in and nil out can be told apart.
  static std::string Given(const std::optional<std::string>& v) { return v ? "[" + *v + "]" : "absent"; }
  static std::optional<std::string> Same(std::optional<std::string> v) { return v; }
  // A nil argument gives an array that tests false, reported as -1 so that it differs from an
  // empty one, whose size is 0. CrcArray skips that test and gets size 0 for nil.
  static int Bytes(ByteArray a) { return a ? static_cast<int>(a.size()) : -1; }
  static int Sum(const NativeArray<int>& a) {
    if (!a) return -1;
    int s = 0;
    for (int v : *a) s += v;
    return s;
  }
  static bool Fn(LuaFunction f) { return f.IsAlive(); }
  static bool Tab(LuaTable t) { return t.IsAlive(); }
  static bool Ptr(void* p) { return p != nullptr; }
  // A shared_ptr parameter lets nil through as an empty pointer, so the body has to test it. Ref
  // takes a reference, which has no empty form, so nil is refused there.
  static std::string Obj(std::shared_ptr<Probe> p) { return p ? "probe " + std::to_string(p->count) : "none"; }
  static std::string Ref(Probe& p) { return "probe " + std::to_string(p.count); }
  static std::string TypeOf(std::shared_ptr<TypeObject> t) { return t ? t->FullName() : "none"; }
  static Value Echo(Value v) { return v; }
  static std::map<std::string, int> Map(std::map<std::string, int> m) {
    // The right side is evaluated first since C++17, so the size is read before operator[] inserts
    // the key: {a = 1, b = 2} gives 2, not 3.
    m["seen"] = static_cast<int>(m.size());
    return m;
  }
  // The explicit length 5 keeps the zero and the two characters after it in the string; built from
  // the pointer alone it would stop at 2. The script still sees length 2, since the text result
  // ends at the zero.
  static std::string Zero() { return std::string("ab\0cd", 5); }
  static void Fail() { throw std::runtime_error("native failure text"); }

  int Add(int x) { return count += x; }
  std::string Defaults(int a, int b, const std::string& c) { return std::to_string(a + b) + c; }
  int Id() const { return 7; }
  std::string ToString() const { return "Probe#" + std::to_string(count); }

  int count = 0;
};

struct Other {};

// Instance functions written as free functions of the object.
int Scaled(Probe& p, int k) { return p.count * k; }
// The by-value parameter is one owner, so a count above 1 shows that something else, such as the
// script object, still holds the probe. With the parameter as sole owner the result would be -1.
int Held(std::shared_ptr<Probe> p) { return p.use_count() > 1 ? p->count : -1; }

// Two forms of one count, as CRC16.Crc has.
struct Crc16 {
  std::string Crc(uint8_t b) { return "byte " + std::to_string(b); }
  std::string CrcArray(ByteArray a) { return "array " + std::to_string(a.size()); }
};

class ConvertTest : public BindTest {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts with a p whose count is 5.
  // The types are bound before Run, since the script calls their New.
  ConvertTest() {
    Global([](Registrar& r) {
      // The second name becomes the prefix in messages, test.Probe, while scripts reach the table
      // by the global name Probe. Other has no prefix and is reported as plain Other.
      r.BeginClass<Probe>("Probe", "test");
      r.RegFunction("Int", Function<Probe, &Probe::Int>);
      r.RegFunction("Byte", Function<Probe, &Probe::Byte>);
      r.RegFunction("SByte", Function<Probe, &Probe::SByte>);
      r.RegFunction("Short", Function<Probe, &Probe::Short>);
      r.RegFunction("UShort", Function<Probe, &Probe::UShort>);
      r.RegFunction("Char", Function<Probe, &Probe::Char>);
      r.RegFunction("UInt", Function<Probe, &Probe::UInt>);
      r.RegFunction("Float", Function<Probe, &Probe::Float>);
      r.RegFunction("Double", Function<Probe, &Probe::Double>);
      r.RegFunction("Long", Function<Probe, &Probe::Long>);
      r.RegFunction("ULong", Function<Probe, &Probe::ULong>);
      r.RegFunction("Bool", Function<Probe, &Probe::Bool>);
      r.RegFunction("Str", Function<Probe, &Probe::Str>);
      r.RegFunction("Text", Function<Probe, &Probe::Text>);
      r.RegFunction("Given", Function<Probe, &Probe::Given>);
      r.RegFunction("EchoText", Function<Probe, &Probe::Same>);
      r.RegFunction("Bytes", Function<Probe, &Probe::Bytes>);
      r.RegFunction("Sum", Function<Probe, &Probe::Sum>);
      r.RegFunction("Fn", Function<Probe, &Probe::Fn>);
      r.RegFunction("Tab", Function<Probe, &Probe::Tab>);
      r.RegFunction("Ptr", Function<Probe, &Probe::Ptr>);
      r.RegFunction("Obj", Function<Probe, &Probe::Obj>);
      r.RegFunction("Ref", Function<Probe, &Probe::Ref>);
      r.RegFunction("TypeOf", Function<Probe, &Probe::TypeOf>);
      r.RegFunction("Echo", Function<Probe, &Probe::Echo>);
      r.RegFunction("Map", Function<Probe, &Probe::Map>);
      r.RegFunction("Zero", Function<Probe, &Probe::Zero>);
      r.RegFunction("Fail", Function<Probe, &Probe::Fail>);
      r.RegFunction("Add", Function<Probe, &Probe::Add>);
      // SelfFunction binds a free function whose first parameter is the object, so p:Scaled(2)
      // passes p and 2 and gives 5 * 2 = 10.
      r.RegFunction("Scaled", SelfFunction<Probe, &Scaled>);
      r.RegFunction("Held", SelfFunction<Probe, &Held>);
      // The two constants are the defaults of the last two parameters, so one to three arguments
      // are accepted. With one argument, 1 + 10 = 11 is followed by c, giving 11c; with none, a
      // has no value and the call is refused.
      r.RegFunction("Defaults", Overloads<Probe, Fn<&Probe::Defaults, 10, kvl::lua::Text{"c"}>>);
      r.RegFunction("New", Constructors<Probe, New<>, New<int>>);
      r.RegFunction("__tostring", ObjectToString);
      r.RegVar("count", Getter<Probe, &Probe::count>, Setter<Probe, &Probe::count>);
      r.RegVar("Id", Getter<Probe, &Probe::Id>);
      r.EndClass();

      r.BeginClass<Other>("Other");
      r.RegFunction("New", Constructors<Other, New<>>);
      r.RegFunction("__tostring", ObjectToString);
      r.EndClass();

      r.BeginClass<Crc16>("CRC16");
      // Forms are tried in this order once the argument count fits. The first test takes numbers
      // only, so the text '65' falls to the byte array form and gives array 2.
      r.RegFunction("Crc", Overloads<Crc16, Fn<&Crc16::Crc>, Fn<&Crc16::CrcArray>>);
      r.RegFunction("New", Constructors<Crc16, New<>>);
      r.EndClass();
    });
    Run("p = Probe.New(5) other = Other.New() crc = CRC16.New()");
  }
};

TEST_F(ConvertTest, ArgumentsConvertByTheirKind) {
  const Case cases[] = {
      // integers: numbers or numeric text, toward zero, then the low bits
      {"Probe.Int('12')", "12"},
      {"Probe.Int(2.9)", "2"},
      {"Probe.Int(-2.9)", "-2"},
      {"Probe.Byte(-1)", "255"},
      {"Probe.Byte(263)", "7"},
      {"Probe.SByte(200)", "-56"},
      {"Probe.Short(40000)", "-25536"},
      {"Probe.UShort(-1)", "65535"},
      {"Probe.Char(65)", "65"},
      {"Probe.UInt(-1)", "4294967295"},
      {"Probe.Int('x')", "error: number expected, got string"},
      {"Probe.Int(nil)", "error: number expected, got nil"},
      {"Probe.Int({})", "error: number expected, got table"},
      {"Probe.Float(0.1)", "0.10000000149012"},
      {"Probe.Double('0.5')", "0.5"},
      // 64-bit integers: numbers or 64-bit values, results as 64-bit values
      {"Probe.Long(int64.new('9007199254740993'))", "9007199254740993"},
      {"Probe.Long(-3.7)", "-3"},
      {"Probe.ULong(uint64.new('18446744073709551615'))", "18446744073709551615"},
      {"Probe.Long('1')", "error: long expected, got string"},
      // booleans only
      {"Probe.Bool(false)", "false"},
      {"Probe.Bool(nil)", "error: boolean expected, got nil"},
      {"Probe.Bool(0)", "error: boolean expected, got number"},
      // text: numbers give their text, objects are named; nil is refused unless the
      // parameter may be absent, and an absent result is nil
      {"Probe.Str(12)", "12"},
      {"Probe.Str(nil)", "error: bad argument #1 to '?' (string expected, got nil)"},
      {"Probe.Text(nil)", "error: string expected, got nil"},
      {"Probe.Given(nil)", "absent"},
      {"Probe.Given('')", "[]"},
      {"Probe.Given(7)", "[7]"},
      {"Probe.Given({})", "error: string expected, got table"},
      {"Probe.Given(other)", "error: string expected, got Other"},
      {"Probe.EchoText(nil) == nil", "true"},
      {"Probe.EchoText('')", ""},
      {"Probe.Str('a\\0b') == 'a'", "true"},
      {"Probe.Text('view')", "view"},
      {"Probe.Str(true)", "error: string expected, got boolean"},
      {"Probe.Str(other)", "error: string expected, got Other"},
      {"#Probe.Zero()", "2"},
      // byte buffers
      {"Probe.Bytes('abc')", "3"},
      {"Probe.Bytes('a\\0b')", "3"},
      {"Probe.Bytes(nil)", "-1"},
      {"Probe.Bytes(5)", "error: string or byte[] expected, got number"},
      // arrays from sequences
      {"Probe.Sum({1, 2, 3})", "6"},
      {"Probe.Sum({})", "0"},
      {"Probe.Sum(nil)", "-1"},
      {"Probe.Sum({1, 'x'})", "error: int[] expected, got table"},
      {"Probe.Sum('1')", "error: int[] expected, got string"},
      // references
      {"Probe.Fn(print)", "true"},
      {"Probe.Fn(nil)", "false"},
      {"Probe.Fn(1)", "error: function expected, got number"},
      {"Probe.Tab({})", "true"},
      {"Probe.Tab('t')", "error: table expected, got string"},
      {"Probe.Ptr(nil)", "false"},
      {"Probe.Ptr(1)", "error: IntPtr expected, got number"},
      // objects
      {"Probe.Obj(p)", "probe 5"},
      {"Probe.Obj(nil)", "none"},
      {"Probe.Obj(other)", "error: test.Probe expected, got Other"},
      {"Probe.Obj(3)", "error: test.Probe expected, got number"},
      {"Probe.Ref(p)", "probe 5"},
      {"Probe.Ref(nil)", "error: test.Probe expected, got nil"},
      // type objects
      {"Probe.TypeOf(typeof(Probe))", "test.Probe"},
      {"Probe.TypeOf(nil)", "none"},
      {"Probe.TypeOf(p)", "error: Type expected, got test.Probe"},
      {"Probe.TypeOf(1)", "error: Type expected, got number"},
      // maps
      {"Probe.Map({a = 1, b = 2}).seen", "2"},
      {"Probe.Map({a = 'x'})", "error: map<string,int> expected, got table"},
  };
  for (const Case& c : cases) Expect(c.expr, c.expected);
  // The stack must be empty after the failing rows too, not just after the ones that return.
  EXPECT_EQ(state->GetTop(), 0);
}

// rawequal demands the very same table, function or object back, where == could be satisfied by an
// __eq on a copy. 'a\0b' comes back whole here, unlike through Str.
TEST_F(ConvertTest, ValuesOfTheRootObjectTypeRoundTrip) {
  Run(R"(
    local t, f = {}, function() end
    assert(Probe.Echo(nil) == nil and Probe.Echo(true) == true and Probe.Echo(2.5) == 2.5)
    assert(Probe.Echo('a\0b') == 'a\0b')
    assert(rawequal(Probe.Echo(t), t) and rawequal(Probe.Echo(f), f))
    assert(rawequal(Probe.Echo(p), p))
    assert(Probe.Echo(int64.new(5)) == int64.new(5))
    assert(Probe.Echo(Vector3.New(1, 2, 3)).y == 2)
  )");
}

// nil fails the number test but passes the byte array one, so Crc(nil) reaches CrcArray with an
// absent array. For p:Defaults('a') the count fits, and the error comes from reading the argument,
// not from the choice of a form.
TEST_F(ConvertTest, FormsAreChosenByCountThenByTypeTestsInOrder) {
  const Case cases[] = {
      {"crc:Crc(65)", "byte 65"},
      {"crc:Crc('A')", "array 1"},
      {"crc:Crc(nil)", "array 0"},
      {"crc:Crc('65')", "array 2"},  // type tests take numbers only
      {"crc:Crc(true)", "error: invalid arguments to method: CRC16.Crc"},
      {"crc:Crc()", "error: invalid arguments to method: CRC16.Crc"},
      {"crc:Crc(1, 2)", "error: invalid arguments to method: CRC16.Crc"},
      // free functions of the object
      {"p:Scaled(2)", "10"},
      {"p:Held()", "5"},
      {"Probe.Scaled(nil, 2)", "error: null reference: test.Probe.Scaled called on a nil or destroyed object"},
      // defaults fill the counts that leave them out
      {"p:Defaults(1)", "11c"},
      {"p:Defaults(1, 2)", "3c"},
      {"p:Defaults(1, 2, 'x')", "3x"},
      {"p:Defaults()", "error: invalid arguments to method: test.Probe.Defaults"},
      {"p:Defaults('a')", "error: number expected, got string"},
      // constructors
      {"Probe.New().count", "0"},
      {"Probe.New(3).count", "3"},
      {"Probe.New(1, 2)", "error: invalid arguments to ctor method: test.Probe.New"},
      {"Other.New(1)", "error: invalid arguments to ctor method: Other.New"},
  };
  for (const Case& c : cases) Expect(c.expr, c.expected);
}

TEST_F(ConvertTest, FailuresReachScriptsWithTheirTexts) {
  const Case cases[] = {
      // single form: exact count, the object included
      {"Probe.Int()", "error: no overload for method takes '0' arguments"},
      {"Probe.Int(1, 2)", "error: no overload for method takes '2' arguments"},
      {"p.Add(3)", "error: no overload for method takes '1' arguments"},
      {"p.Add(3, 4)", "error: test.Probe expected, got number"},
      {"p.Add()", "error: no overload for method takes '0' arguments"},
      {"Probe.Add(nil, 1)", "error: null reference: test.Probe.Add called on a nil or destroyed object"},
      {"p:Add(2)", "7"},
      // native failures keep their text, whole
      {"Probe.Fail()", "error: native failure text"},
      // variables
      {"p.count", "7"},
      {"Probe.count", "error: attempt to index count on a nil value"},
      {"(function() Probe.count = 1 end)()", "error: attempt to index count on a nil value"},
      {"(function() p.count = 'x' end)()", "error: number expected, got string"},
      {"p.Id", "7"},
      {"(function() p.Id = 1 end)()", "error: field or property Id of class test.Probe is read-only"},
      {"(function() p.nothing = 1 end)()", "error: field or property nothing does not exist in class test.Probe"},
      {"p.nothing", "error: field or method nothing does not exist in class test.Probe"},
      {"Probe.nothing", "error: field or method nothing does not exist in class test.Probe"},
      // text forms
      {"tostring(p)", "Probe#7"},
      {"Probe.__tostring(5)", "null!!"},
      {"tostring(other)", "Other"},
  };
  for (const Case& c : cases) Expect(c.expr, c.expected);
  // The exact text is the error value of a protected call.
  Run("local ok, e = pcall(Probe.Fail) assert(not ok and e == 'native failure text', e)");
  // The comparison is with the whole error value, so a script position put in front of the message
  // would fail it.
  Run("local ok, e = pcall(Probe.Int) assert(e == \"no overload for method takes '0' arguments\", e)");
}

TEST_F(ConvertTest, ClassTablesTakeNewEntriesAndCallsKeepTheStack) {
  Run("function Probe.Twice(x) return 2 * x end assert(Probe.Twice(4) == 8)");
  // Each round makes one good call and one that fails under pcall; 5 + 1000 = 1005 shows that no
  // failure disturbed the good calls, and the many rounds would bring out a slot lost per call.
  Run("for i = 1, 1000 do p:Add(1) pcall(Probe.Int, 'x') end assert(p.count == 1005)");
  EXPECT_EQ(state->GetTop(), 0);
}

}  // namespace
}  // namespace kvl::lua::test

// The layer's script values: 64-bit integers, native arrays, enumerations,
// engine value types, type objects, static libraries and callback slots.
#include "bind_support.h"

#include <functional>

namespace kvl::lua::test {
namespace {

// Checks how values cross between C++ and Lua through the binding layer. The fixture registers the
// static functions and the variable of one struct, together with an enumeration, in a fresh state,
// and the tests evaluate Lua expressions and compare their results, or error texts, as strings.
// The struct's static fields are shared by both sides, so a test can write from a script and then
// check the native value. Since those fields and the callback creator outlive a fixture, the
// constructor refills the arrays and the destructor clears everything.
enum class Mode { Off = 0, Slow = 2, Fast = 5 };

struct Store {
  // Held by shared pointer so that the array handed to Lua and the native checks work on the same
  // vector: a script write shows up in these fields.
  static inline std::shared_ptr<std::vector<uint8_t>> bytes;
  static inline std::shared_ptr<std::vector<int>> ints;
  static inline Mode mode = Mode::Off;
  static ByteArray Bytes() { return NativeArray<uint8_t>(bytes); }
  // Wraps the same vector anew on each call, yet the tests expect rawequal(Store.Ints(),
  // Store.Ints()), so the script object's identity has to follow the vector and not the wrapper.
  static NativeArray<int> Ints() { return NativeArray<int>(ints); }
  static std::vector<std::string> Names() { return {"a", "b"}; }
  static int Length(const std::vector<std::string>& v) { return static_cast<int>(v.size()); }
  static Mode Next(Mode m) { return m == Mode::Off ? Mode::Slow : Mode::Fast; }
  static engine::Vector3 Up(engine::Vector3 v) { return v + engine::Vector3::up(); }
  // Doubles the size and keeps the center: center 0 and size 1 become size 2, so max.x is 0 + 2 /
  // 2 = 1.
  static engine::Bounds Grow(engine::Bounds b) { return {b.center, b.size * 2}; }
  static int Mask(engine::LayerMask m) { return m.value; }
  // An empty function gives -1, which tells a nil argument apart from a real call; otherwise the
  // callback receives 20.
  static int Call(std::function<int(int)> f) { return f ? f(20) : -1; }
};

class ValuesTest : public BindTest {
 protected:
  // The base constructor has already created the state and opened the layer's types, so
  // registration can start here at once.
  ValuesTest() {
    // The zero in the middle proves that ToLuaString goes by the array's length: a conversion that
    // stopped at the first zero byte would return just 'h'.
    Store::bytes = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{'h', 0, 'i'});
    Store::ints = std::make_shared<std::vector<int>>(std::vector<int>{10, 20, 30});
    Global([](Registrar& r) {
      r.BeginStaticLib("Store", "test");
      r.RegFunction("Bytes", Function<Store, &Store::Bytes>);
      r.RegFunction("Ints", Function<Store, &Store::Ints>);
      r.RegFunction("Names", Function<Store, &Store::Names>);
      r.RegFunction("Length", Function<Store, &Store::Length>);
      r.RegFunction("Next", Function<Store, &Store::Next>);
      r.RegFunction("Up", Function<Store, &Store::Up>);
      r.RegFunction("Grow", Function<Store, &Store::Grow>);
      r.RegFunction("Mask", Function<Store, &Store::Mask>);
      r.RegFunction("Call", Function<Store, &Store::Call>);
      // Bound to the field's address, so Store.mode = Mode.Fast in a script changes the C++ static
      // itself.
      r.RegVar("mode", StaticGetter<&Store::mode>, StaticSetter<&Store::mode>);
      r.EndStaticLib();
      // Scripts reach the enumeration through the global Mode, while its type name in error texts
      // and tostring(typeof(Mode)) is test.Mode.
      r.BeginEnum<Mode>("Mode", "test");
      r.RegEnumValue("Off", Mode::Off);
      r.RegEnumValue("Slow", Mode::Slow);
      r.RegEnumValue("Fast", Mode::Fast);
      r.EndEnum();
    });
  }
  ~ValuesTest() override {
    Store::bytes.reset();
    Store::ints.reset();
    Store::mode = Mode::Off;
    // A creator left installed would carry over into a later run of the callback test, whose "not
    // register" case needs the slot to be empty.
    CallbackSlots<std::function<int(int)>>::creator = nullptr;
  }
};

TEST_F(ValuesTest, SixtyFourBitIntegersStayExact) {
  // Large values are passed as text because a Lua number is a double here and cannot hold 2^53 + 1
  // = 9007199254740993. Division truncates toward zero, so -7 / 2 is -3 and -7 % 3 is -1, where
  // Lua's own % would give 2. Addition, subtraction and multiplication wrap modulo 2^64, but
  // dividing the minimum by -1 is an error. Mixed signed and unsigned comparison goes by numeric
  // value: -1 is below an unsigned 0.
  const Case cases[] = {
      {"int64.new('9007199254740993') + 1", "9007199254740994"},
      {"int64.new(2^53) + int64.new(1)", "9007199254740993"},
      {"1 + int64.new(2)", "3"},
      {"int64.new('-9223372036854775808')", "-9223372036854775808"},
      {"int64.new('9223372036854775807') + 1", "-9223372036854775808"},
      {"int64.new(7) - 10", "-3"},
      {"int64.new(-7) / 2", "-3"},
      {"int64.new(-7) % 3", "-1"},
      {"-int64.new(5)", "-5"},
      {"int64.new(3000000000) * 4000000000", "-6446744073709551616"},  // wraps
      {"uint64.new('18446744073709551615') + 0", "18446744073709551615"},
      {"uint64.new(1) - 2", "18446744073709551615"},
      {"int64.new(1) + uint64.new(1)", "2"},
      {"int64.new(5) == int64.new(5)", "true"},
      {"int64.new(-1) < uint64.new(0)", "true"},
      {"uint64.new('18446744073709551615') <= int64.new(1)", "false"},
      {"int64.new(2) < int64.new(3) and int64.new(3) <= int64.new(3)", "true"},
      {"int64.new('9007199254740993'):tonumber()", "9.007199254741e+15"},
      {"int64.new()", "0"},
      {"int64.new(-2.5)", "-2"},
      {"int64.new(1) / 0", "error: division by zero"},
      {"int64.new('-9223372036854775808') / -1", "error: overflow"},
      {"int64.new('12x')", "error: '12x' is not a decimal integer"},
      {"int64.new('99999999999999999999')", "error: out of range"},
      {"uint64.new(-1)", "error: out of range"},
      {"uint64.new(int64.new(-1))", "error: out of range"},
      {"int64.new(1) + 0.5", "error: has no exact 64-bit integer value"},
      {"int64.new({})", "error: number, text or 64-bit integer expected, got table"},
  };
  for (const Case& c : cases) Expect(c.expr, c.expected);
}

TEST_F(ValuesTest, NativeArraysIndexFromOne) {
  // Valid indexes run from 1 to the length, and both neighbours, 0 and 4, raise an error instead
  // of reading nil as a table would. ToLuaString exists for the byte array but not for int[]. A
  // string[] parameter takes a native string array or a plain table, but not an array of another
  // element type.
  const Case cases[] = {
      {"#Store.Bytes()", "3"},
      {"Store.Bytes()[1]", "104"},
      {"Store.Bytes():ToLuaString() == 'h\\0i'", "true"},
      {"Store.Ints()[3]", "30"},
      {"Store.Ints()[0]", "error: array index 0 is out of range 1..3"},
      {"Store.Ints()[4]", "error: array index 4 is out of range 1..3"},
      {"Store.Ints()[1.5]", "error: out of range"},
      {"Store.Ints().Nope", "error: field or method Nope does not exist in class int[]"},
      {"Store.Ints().ToLuaString", "error: field or method ToLuaString does not exist in class int[]"},
      {"table.concat(Store.Ints():ToTable(), ',')", "10,20,30"},
      {"rawequal(Store.Ints(), Store.Ints())", "true"},
      {"tostring(Store.Ints())", "int[]"},
      {"Store.Names()[2]", "b"},
      {"Store.Length(Store.Names())", "2"},
      {"Store.Length({'x', 'y', 'z'})", "3"},
      {"Store.Length(Store.Ints())", "error: string[] expected, got userdata"},
  };
  for (const Case& c : cases) Expect(c.expr, c.expected);
  // A fraction is cut off, not rounded: 25.9 is stored as 25. Lua index 2 is element 1 of the
  // native vector.
  Run("local a = Store.Ints() a[2] = 25.9 assert(a[2] == 25)");
  EXPECT_EQ((*Store::ints)[1], 25);
  Expect("(function() Store.Ints()[2] = 'x' end)()", "error: number expected, got string");
  // An assignment is no expression, so it is wrapped in a function; "nil" means that it ran
  // without an error. The value 300 does not fit a byte and keeps its low eight bits, 300 - 256 =
  // 44.
  Expect("(function() Store.Bytes()[1] = 300 end)()", "nil");
  EXPECT_EQ((*Store::bytes)[0], 300 % 256);
}

TEST_F(ValuesTest, EnumerationValuesAreNamedScriptValues) {
  // Each enumeration value is one script object, so rawequal holds and a value returned from C++
  // finds the table entry stored under Mode.Fast. A number without a name, such as 9, prints as
  // its digits. A plain 2 is refused as an argument although Mode.Slow has that number.
  const Case cases[] = {
      {"tostring(Mode.Slow)", "Slow"},
      {"Mode.Fast:ToInt()", "5"},
      {"rawequal(Mode.IntToEnum(2), Mode.Slow)", "true"},
      {"tostring(Mode.IntToEnum(9))", "9"},
      {"rawequal(Store.Next(Mode.Off), Mode.Slow)", "true"},
      {"({[Mode.Fast] = 'f'})[Store.Next(Mode.Slow)]", "f"},
      {"Mode.Slow == Mode.Fast", "false"},
      {"Store.Next(2)", "error: test.Mode expected, got number"},
      {"Store.Next(nil)", "error: test.Mode expected, got nil"},
      {"Mode.Nope", "error: field or method Nope does not exist in class test.Mode"},
  };
  for (const Case& c : cases) Expect(c.expr, c.expected);
  Run("Store.mode = Mode.Fast assert(Store.mode == Mode.Fast)");
  EXPECT_EQ(Store::mode, Mode::Fast);
}

TEST_F(ValuesTest, EngineValueTypesAreTablesWithArithmetic) {
  // Matching fields are not enough for a native parameter: a plain table with x, y and z is
  // refused. Field types are checked when the value is passed to C++, so v.x = 'a' succeeds and
  // Store.Up(v) fails. Normalizing (0, 3, 4) divides by 5, and the 0.80000001192093 is 0.8 in
  // single precision. The Euler case adds 0.5 and floors to absorb rounding error in the angle.
  const Case cases[] = {
      {"Vector3.New(1, 2, 3).z", "3"},
      {"Vector3.New().x", "0"},
      {"tostring(Vector3.New(1, 2, 3) + Vector3.New(1, 1, 1))", "(2.00, 3.00, 4.00)"},
      {"tostring(Vector3.New(1, 2, 3) * 2)", "(2.00, 4.00, 6.00)"},
      {"tostring(2 * Vector3.New(1, 2, 3))", "(2.00, 4.00, 6.00)"},
      {"tostring(-Vector3.New(1, 2, 3))", "(-1.00, -2.00, -3.00)"},
      {"tostring(Vector3.New(2, 4, 6) / 2 - Vector3.one)", "(0.00, 1.00, 2.00)"},
      {"Vector3.New(1, 2, 3) == Vector3.New(1, 2, 3)", "true"},
      {"Vector3.New(3, 4, 0).magnitude", "5"},
      {"Vector3.Dot(Vector3.up, Vector3.up)", "1"},
      {"tostring(Vector3.Cross(Vector3.right, Vector3.up))", "(0.00, 0.00, 1.00)"},
      {"(function() local v = Vector3.New(0, 3, 4) v:Normalize() return v.z end)()", "0.80000001192093"},
      {"tostring(Store.Up(Vector3.New(1, 1, 1)))", "(1.00, 2.00, 1.00)"},
      {"Store.Up({x = 1, y = 2, z = 3})", "error: Vector3 expected, got table"},
      {"Store.Up(Vector2.New(1, 2))", "error: Vector3 expected, got table"},
      {"(function() local v = Vector3.New() v.x = 'a' return Store.Up(v) end)()", "error: Vector3.x must be a number"},
      {"Vector3.New(1, 2, 3) * Vector3.one", "error: invalid arguments to method: Vector3.__mul"},
      {"Vector3.New(1, 2, 3).w", "error: field or method w does not exist in class Vector3"},
      {"tostring(Vector2.New(1, 2) + Vector2.one)", "(2.00, 3.00)"},
      {"Vector4.New(1, 2, 3, 4).w", "4"},
      {"tostring(Quaternion.New() * Vector3.forward)", "(0.00, 0.00, 1.00)"},
      {"Quaternion.identity == Quaternion.New(0, 0, 0, 1)", "true"},
      {"math.floor(Quaternion.Euler(0, 90, 0).eulerAngles.y + 0.5)", "90"},
      {"tostring(Color.New(1, 0.5, 0) * 2)", "RGBA(2.000, 1.000, 0.000, 2.000)"},
      {"Color.white.a", "1"},
      {"Rect.New(1, 2, 3, 4).xMax", "4"},
      {"Rect.New(0, 0, 2, 2):Contains(Vector2.New(1, 1))", "true"},
      {"Store.Grow(Bounds.New(Vector3.zero, Vector3.one)).max.x", "1"},
      {"Store.Mask(LayerMask.New(6))", "6"},
      {"Store.Mask(12)", "12"},
      {"LayerMask.NameToLayer('Water')", "4"},
  };
  for (const Case& c : cases) Expect(c.expr, c.expected);
}

TEST_F(ValuesTest, TypeObjectsNameTheirClasses) {
  // A static library is a table too, but it has no class behind it, so typeof(Store) fails even
  // though functions can be called through it.
  const Case cases[] = {
      {"tostring(typeof(Mode))", "test.Mode"},
      {"typeof(Mode).Name", "Mode"},
      {"rawequal(typeof(Vector3), typeof(Vector3))", "true"},
      {"typeof(Store)", "error: class table expected, got table"},
      {"typeof(1)", "error: class table expected, got number"},
  };
  for (const Case& c : cases) Expect(c.expr, c.expected);
}

TEST_F(ValuesTest, CallbackParametersGoThroughTheTypesCreator) {
  using Cb = std::function<int(int)>;
  // nil becomes an empty std::function without needing a creator, so this works while the slot is
  // still empty.
  Expect("Store.Call(nil)", "-1");
  // Has to run before the creator is installed below, since it expects the error for a callback
  // type that has none.
  Expect("Store.Call(function(x) return x end)", "error: not register");
  // The creator a callback registry installs: here, a call into the function.
  CallbackSlots<Cb>::creator = [](const LuaFunction& f, const LuaTable&, bool) -> Cb {
    // Captures the function by value because f is a reference parameter and the returned callback
    // can be called after the creator has returned.
    return [f](int x) {
      // The captured copy is const inside this lambda, so the call steps run on a local copy.
      LuaFunction call = f;
      call.BeginPCall();
      call.Push(x);
      call.PCall();
      // The result lies on top of the stack after PCall and is read before EndPCall finishes the
      // call.
      const int r = static_cast<int>(lua_tonumber(call.state()->L(), -1));
      call.EndPCall();
      return r;
    };
  };
  // Call passes 20, the script adds 1, and the 21 travels back through the creator's wrapper.
  Expect("Store.Call(function(x) return x + 1 end)", "21");
  Expect("Store.Call(5)", "error: expected, got number");
}

}  // namespace
}  // namespace kvl::lua::test

// The script bindings of QzByteArray, CRC16 and QzSocket, from real Lua.
#include <gtest/gtest.h>

#include "net/CRC16Wrap.h"
#include "net/QzByteArrayWrap.h"
#include "net/QzSocketWrap.h"
#include "platform/lua/LuaState.h"
#include "platform/lua_engine/Bind.h"
#include "support/ScriptCases.h"

namespace kvl {
namespace {

// Runs Lua snippets against the bound QzByteArray, CRC16 and QzSocket classes and compares the
// resulting text or error with what scripts should see. The fixture registers the classes in a
// fresh Lua state, and the tests then work through small helpers that run a chunk, evaluate an
// expression or extract an error message. Globals set by one chunk stay visible to later ones, so
// the steps inside a test depend on their order. GoogleTest builds a new fixture for each test, so
// nothing stored in the state carries over between tests.
class NetBindings : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.OpenLibs();
    lua::Registrar r(state_);
    // The empty module name selects the global table, which is why scripts write QzByteArray.New
    // without a prefix. The classes are registered while this module is open.
    r.BeginModule("");
    QzByteArrayWrap::Register(state_);
    CRC16Wrap::Register(state_);
    QzSocketWrap::Register(state_);
    r.EndModule();
  }
  // tostring() of a Lua expression; a failing expression gives "error: <message>".
  std::string Eval(const std::string& expr) { return test::Run(state_, "return " + expr); }
  void Lua(const std::string& chunk) { state_.DoString(chunk); }
  // The error text of a failing expression, without a source position.
  std::string Error(const std::string& expr) {
    std::string e = Eval(expr);
    // An expression that succeeds yields "no error: " plus its value, so the caller's search fails
    // and the value shows up in the test output.
    if (e.rfind("error: ", 0) != 0) return "no error: " + e;
    e.erase(0, 7);
    // Lua prefixes a position such as [string "..."]:1: to the message. The colon before the line
    // number is followed by a digit, so the first colon followed by a space ends the position.
    // Messages without that prefix stay whole.
    if (auto colon = e.find(": "); colon != std::string::npos && e.rfind("[string", 0) == 0) e.erase(0, colon + 2);
    return e;
  }

  lua::LuaState state_;
};

TEST_F(NetBindings, QzByteArrayConstructorsAndErrors) {
  // Capacity and content are separate: a new array owns 5120 bytes of storage but has length 0.
  EXPECT_EQ(Eval("#QzByteArray.New(5120).mByte .. ',' .. QzByteArray.New(5120).length"), "5120,0");
  // Each entry must be an expression because Eval puts "return " in front, so the assignment to
  // length is wrapped in a function called on the spot. ReadInt is called with a dot, which passes
  // no self, hence the '0' arguments in its message.
  struct Case {
    const char* expr;
    const char* error;
  } cases[] = {
      {"QzByteArray.New()", "invalid arguments to ctor method: QzByteArray.New"},
      {"QzByteArray.New(1, 2)", "invalid arguments to ctor method: QzByteArray.New"},
      {"QzByteArray.New(-1)", "QzByteArray: negative capacity -1"},
      {"QzByteArray.New(4):WriteBytes(5)", "string or byte[] expected, got number"},
      {"QzByteArray.New(4):WriteUTF()", "invalid arguments to method: QzByteArray.WriteUTF"},
      {"QzByteArray.New(1):WriteInt(1)", "QzByteArray.WriteInt"},
      {"QzByteArray.New(4):WriteBytes(nil)", "bytes is nil"},
      {"(function() QzByteArray.New(4).length = 2 end)()", "read-only"},
      {"QzByteArray.New(4).ReadInt()", "no overload for method takes '0' arguments"},
  };
  // Error runs the expression again for the failure message, which is harmless here because each
  // entry builds its own array.
  for (const auto& c : cases) EXPECT_NE(Error(c.expr).find(c.error), std::string::npos) << c.expr << ": " << Error(c.expr);
}

TEST_F(NetBindings, QzByteArrayRoundTripFromLua) {
  Lua(R"lua(
    b = QzByteArray.New(64)
    b:WriteShort(-2) b:WriteInt(123456) b:WriteDouble(1.5) b:WriteByte(255)
    b:WriteUTF('hé') b:WriteUTF('ab', 4) b:WriteBytes('x\0y')
    b:JoinShort(7)
  )lua");
  EXPECT_EQ(Eval("b.length .. ',' .. b.offset"), "28,0");
  // The reads follow the write order except for the 7: JoinShort was called last but puts its
  // value in front of the existing content, so the first ReadShort returns it.
  EXPECT_EQ(Eval("table.concat({b:ReadShort(), b:ReadShort(), b:ReadInt(), b:ReadDouble(), b:ReadByte()}, ',')"),
            "7,-2,123456,1.5,255");
  // A string written with a width of 4 has to be read back with the same width, and the padding is
  // dropped from the result. Another width would misplace the three bytes read next.
  EXPECT_EQ(Eval("b:ReadUTF() .. '|' .. b:ReadUTF(4)"), "hé|ab");
  Lua("r = b:Readbytes(3)");
  // Byte arrays are indexed from 1 in Lua: r holds 120, 0, 121, so r[2] is the zero byte.
  // Comparing with the full string shows that the embedded zero does not cut it short.
  EXPECT_EQ(Eval("#r .. ',' .. r[2] .. ',' .. (r:ToLuaString() == 'x\\0y' and 'same' or 'differs')"), "3,0,same");
  // The low byte comes first and the result is signed: 255, 255 gives -1, and the leading 120, 0
  // of r gives 120 + 0 * 256 = 120.
  EXPECT_EQ(Eval("QzByteArray.BytesToShortInt('\\255\\255') .. ',' .. QzByteArray.BytesToShortInt(r)"), "-1,120");
  // The shared instance is one object, emptied on every call.
  Lua("g = QzByteArray.GetInstance() g:WriteInt(1) g.pass = true");
  // GetInstance is evaluated first, so the later operands see g after it was emptied. The content
  // and the pass flag are cleared while the 5120 bytes of storage remain.
  EXPECT_EQ(Eval("QzByteArray.GetInstance() == g and g.length == 0 and not g.pass and #g.mByte == 5120"), "true");
  // A script-given array replaces the storage and the capacity.
  Lua("b.mByte = '\\1\\2\\3' b.mStart = 0 b.mEnd = 3");
  EXPECT_EQ(Eval("#b.mByte .. ',' .. b:ReadByte() .. ',' .. tostring(b.mByte)"), "3,1,byte[]");
}

// Scripts may set the cursors anywhere: their difference wraps as 32-bit arithmetic does,
// and an access they point outside the array is refused.
TEST_F(NetBindings, QzByteArrayCursorsAtTheirExtremes) {
  // The length is mEnd - mStart in 32 bits. In the first case -2147483647 - 2 is -2147483649,
  // which wraps to 2147483647; in the second the difference is 4294967295, which wraps to -1.
  const test::Case cases[] = {
      {"local b = QzByteArray.New(8) b.mEnd = -2147483647 b.mStart = 2 return b.length", "2147483647"},
      {"local b = QzByteArray.New(8) b.mStart = -2147483648 b.mEnd = 2147483647 return b.length", "-1"},
      {"local b = QzByteArray.New(8) b.mStart = 2147483647 b.mEnd = -2147483648 return b.length", "1"},
      {"local b = QzByteArray.New(8) b.mEnd = 2147483647 b:AddLength(1) return b.mEnd", "-2147483648"},
      {"local b = QzByteArray.New(8) b.mEnd = -2147483648 b:AddLength(-1) return b.mEnd", "2147483647"},
      {"local b = QzByteArray.New(8) b.mStart = -2147483648 b.mEnd = 2147483647 return b:ReadUTF()",
       "~lie outside the buffer of 8 bytes"},
      {"local b = QzByteArray.New(8) b.mStart = -2147483648 b.mEnd = 2147483647 return CRC16.LuaCrc(b)",
       "~lie outside the buffer"},
      {"local b = QzByteArray.New(8) b.mStart = 2147483647 return b:ReadInt()", "~lie outside the buffer"},
      {"local b = QzByteArray.New(8) b.mStart = 2147483647 return b:Readbytes(2147483647)",
       "~lie outside the buffer"},
      {"local b = QzByteArray.New(8) b.mEnd = 2147483647 return b:WriteInt(1)", "~lie outside the buffer"},
      {"local b = QzByteArray.New(8) return b:WriteUTF('abc', 2147483647)", "~lie outside the buffer"},
      {"local b = QzByteArray.New(8) b.mStart = -2147483648 return b:JoinShort(1)", "~lie outside the buffer"},
      {"local b = QzByteArray.New(8) b.mEnd = 2147483647 return b:JoinShort(1)", "~lie outside the buffer"},
      // A refused access moves nothing.
      {"local b = QzByteArray.New(8) b.mStart = 2147483647 b.mEnd = 3 pcall(b.ReadShort, b) "
       "return b.mStart .. ',' .. b.mEnd",
       "2147483647,3"},
  };
  // The cases share one state but keep their array in a local, so extreme cursors do not reach the
  // next case.
  for (const auto& c : cases) test::Check(state_, c);
}

TEST_F(NetBindings, Crc16FormsFromLua) {
  Lua("c = CRC16.New()");
  // These cases share c and run in order. The one with a leading 0 does not call Reset, so the
  // 22757 left by the case before it must not enter the result. In the range form the offset
  // counts from 0: offset 2 and count 3 pick "123" out of "xx123".
  struct Case {
    const char* expr;
    const char* result;
  } cases[] = {
      {"(function() c:Reset() c:Crc(65) return c.Value end)()", "22757"},          // the byte form
      {"(function() c:Reset() c:Crc('A') return c.Value end)()", "22757"},         // the array form
      {"(function() c:Crc(0, '123456789') return c.Value end)()", "12739"},        // 0x31C3
      {"(function() c:Reset() c:Crc('xx123', 2, 3) return c.Value end)()", "38738"},  // "123"
      {"(function() c.Value = 9 c:Reset() return c.Value end)()", "0"},
      {"CRC16.LuaReset(nil)", "nil"},
      {"#c.uppercrctab .. ',' .. c.uppercrctab[2]", "256,4129"},
  };
  // Only as many characters as the expected text has are compared; output after them is ignored.
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expr).substr(0, std::string(c.result).size()), c.result) << c.expr;
  Lua("b = QzByteArray.New(16) b:WriteBytes('ab123456789') b.mStart = 2");
  // With mStart at 2 the checksum skips "ab" and covers the nine digits up to mEnd, 11. Both
  // cursors keep their values, so the content can still be read afterwards.
  EXPECT_EQ(Eval("CRC16.LuaCrc(b) .. ',' .. b.mStart .. ',' .. b.mEnd"), "12739,2,11");
  // This depends on the LuaCrc call just before it, whose result stays readable in the shared
  // CRC16 object.
  EXPECT_EQ(Eval("CRC16.mCRC16 ~= nil and CRC16.mCRC16.Value"), "12739");
  struct Bad {
    const char* expr;
    const char* error;
  } bad[] = {
      {"c:Crc(true)", "invalid arguments to method: CRC16.Crc"},
      {"c:Crc()", "invalid arguments to method: CRC16.Crc"},
      {"c:Crc('12345', 3, 3)", "CRC16.Crc: range"},
      {"c:Crc(nil, 0, 0)", "'buf' is nil"},
      {"CRC16.LuaReset(5)", "IntPtr expected, got number"},
      {"CRC16.LuaReset()", "no overload for method takes '0' arguments"},
  };
  // The range case asks for 3 bytes from offset 3 of a 5-byte string, and 3 + 3 exceeds 5.
  for (const auto& b : bad) EXPECT_NE(Error(b.expr).find(b.error), std::string::npos) << b.expr << ": " << Error(b.expr);
  // A replaced table changes every later step.
  Lua("t = {} for i = 1, 256 do t[i] = 0 end c.uppercrctab = t c:Reset() c:Crc('A')");
  // With an all-zero table the same 'A' that gave 22757 above now gives 0, so the calculation
  // reads the instance's own table.
  EXPECT_EQ(Eval("c.Value"), "0");
}

TEST_F(NetBindings, QzSocketSurface) {
  Lua("s = QzSocket.New()");
  // The order matters: the entries that read initial values come before those that assign.
  // Assigning -1 to key reads back as 65535, since the value is kept in 16 unsigned bits.
  struct Case {
    const char* expr;
    const char* result;
  } cases[] = {
      {"tostring(s)", "QzSocket"},
      {"s.Connected", "false"},
      {"s.IsConnecting", "false"},
      {"s.ConnectError", "nil"},
      {"s.key .. ',' .. s.sendIndex .. ',' .. s.reciveindex", "0,0,0"},
      {"#s.uppercrctab .. ',' .. #s.mMsg.mByte", "64,30720"},
      {"s.mSocket.Connected", "false"},
      {"s.mSocket.Available + 1", "1"},
      {"(function() s.ConnectError = 'x' return s.ConnectError end)()", "x"},
      {"(function() s.ConnectError = nil s.IsConnecting = true return tostring(s.ConnectError) .. tostring(s.IsConnecting) end)()",
       "niltrue"},
      {"(function() s.key = -1 return s.key end)()", "65535"},
      {"(function() s.uppercrctab = {1, 2} return #s.uppercrctab end)()", "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expr), c.result) << c.expr;
  // Connected belongs to instances, so reading it on the class fails. The SendData case needs the
  // two-entry table left by the loop above, and is refused although its buffer is empty.
  struct Bad {
    const char* expr;
    const char* error;
  } bad[] = {
      {"QzSocket.New(1)", "invalid arguments to ctor method: QzSocket.New"},
      {"QzSocket.Connected", "attempt to index Connected on a nil value"},
      {"s.Update()", "no overload for method takes '0' arguments"},
      {"(function() s.Connected = true end)()", "read-only"},
      {"s:SendData(QzByteArray.New(8))", "frame mask table must hold 64 entries"},  // the table set above
  };
  for (const auto& b : bad) EXPECT_NE(Error(b.expr).find(b.error), std::string::npos) << b.expr << ": " << Error(b.expr);
  // Closing through the socket object: the socket cannot connect again.
  Lua("s.mSocket:Close() s:Connect('127.0.0.1', 1, 1000)");
  // An attempt that fails inside Connect leaves IsConnecting true, so that flag alone does not
  // show that a connection is still being made.
  EXPECT_EQ(Eval("s.IsConnecting and not s.Connected"), "true");
}

}  // namespace
}  // namespace kvl

/*
 * Exposes CRC16 to scripts, with the calculator's methods, its shared instance and its table. The
 * small adapters turn script byte arrays into the shared pointers CRC16 takes, and the overload
 * list chooses between them by argument count and type.
 */
#include "net/CRC16Wrap.h"

#include "net/CRC16.h"
#include "net/QzByteArrayWrap.h"

namespace kvl {

namespace {

// These adapters only unwrap the array; null and range checks stay in CRC16, so native and script
// callers get the same errors.
void CrcFrom(CRC16& self, std::uint16_t ucrc, lua::ByteArray buf) { self.Crc(ucrc, buf.shared()); }
void CrcBytes(CRC16& self, lua::ByteArray buffer) { self.Crc(buffer.shared()); }
void CrcRange(CRC16& self, lua::ByteArray buf, int off, int len) { self.Crc(buf.shared(), off, len); }

using CrcByte = void (CRC16::*)(std::uint8_t);
using GetValue = std::uint16_t (CRC16::*)() const;
using SetValue = void (CRC16::*)(std::uint16_t);

}  // namespace

void CRC16Wrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<CRC16>("CRC16");
  r.RegFunction("Reset", Function<CRC16, &CRC16::Reset>);
  // One argument after the object: a number is the byte form, nil, a string or
  // a byte array the array form.
  r.RegFunction("Crc", Overloads<CRC16, SelfFn<&CrcFrom>, Fn<static_cast<CrcByte>(&CRC16::Crc)>, SelfFn<&CrcBytes>,
                                 SelfFn<&CrcRange>>);
  r.RegFunction("LuaCrc", Function<CRC16, &CRC16::LuaCrc>);
  r.RegFunction("LuaReset", Function<CRC16, &CRC16::LuaReset>);
  r.RegFunction("New", Constructors<CRC16, New<>>);
  // Writable: if a script clears it, LuaCrc creates a new calculator on its next call.
  r.RegVar("mCRC16", StaticGetter<&CRC16::mCRC16>, StaticSetter<&CRC16::mCRC16>);
  r.RegVar("uppercrctab", Getter<CRC16, &CRC16::uppercrctab>, Setter<CRC16, &CRC16::uppercrctab>);
  // Value names both a getter and a setter in C++; the casts select one each, and scripts see a
  // single variable.
  r.RegVar("Value", Getter<CRC16, static_cast<GetValue>(&CRC16::Value)>,
           Setter<CRC16, static_cast<SetValue>(&CRC16::Value)>);
  r.EndClass();
}

}  // namespace kvl

#include "net/QzByteArrayWrap.h"

#include "net/QzByteArray.h"

namespace kvl {

namespace {

// Byte-buffer parameters and results travel as native byte arrays.
void WriteBytes(QzByteArray& self, lua::ByteArray bytes) { self.WriteBytes(bytes.shared()); }
lua::ByteArray Readbytes(QzByteArray& self, int l) { return lua::ByteArray(self.Readbytes(l)); }
int BytesToShortInt(lua::ByteArray bytes) { return QzByteArray::BytesToShortInt(bytes.shared()); }

using WriteText = void (QzByteArray::*)(std::string_view);
using WriteField = void (QzByteArray::*)(std::string_view, int);
using ReadText = std::string (QzByteArray::*)();
using ReadField = std::string (QzByteArray::*)(int);

}  // namespace

void QzByteArrayWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<QzByteArray>("QzByteArray");
  r.RegFunction("GetInstance", Function<QzByteArray, &QzByteArray::GetInstance>);
  r.RegFunction("JoinShort", Function<QzByteArray, &QzByteArray::JoinShort>);
  r.RegFunction("WriteUTF", Overloads<QzByteArray, Fn<static_cast<WriteText>(&QzByteArray::WriteUTF)>,
                                      Fn<static_cast<WriteField>(&QzByteArray::WriteUTF)>>);
  r.RegFunction("WriteInt", Function<QzByteArray, &QzByteArray::WriteInt>);
  r.RegFunction("WriteDouble", Function<QzByteArray, &QzByteArray::WriteDouble>);
  r.RegFunction("WriteShort", Function<QzByteArray, &QzByteArray::WriteShort>);
  r.RegFunction("WriteByte", Function<QzByteArray, &QzByteArray::WriteByte>);
  r.RegFunction("WriteBytes", SelfFunction<QzByteArray, &WriteBytes>);
  r.RegFunction("ReadUTF", Overloads<QzByteArray, Fn<static_cast<ReadText>(&QzByteArray::ReadUTF)>,
                                     Fn<static_cast<ReadField>(&QzByteArray::ReadUTF)>>);
  r.RegFunction("ReadInt", Function<QzByteArray, &QzByteArray::ReadInt>);
  r.RegFunction("ReadDouble", Function<QzByteArray, &QzByteArray::ReadDouble>);
  r.RegFunction("ReadShort", Function<QzByteArray, &QzByteArray::ReadShort>);
  r.RegFunction("ReadByte", Function<QzByteArray, &QzByteArray::ReadByte>);
  r.RegFunction("ReadBool", Function<QzByteArray, &QzByteArray::ReadBool>);
  r.RegFunction("Readbytes", SelfFunction<QzByteArray, &Readbytes>);
  r.RegFunction("BytesToShortInt", Function<QzByteArray, &BytesToShortInt>);
  r.RegFunction("Clear", Function<QzByteArray, &QzByteArray::Clear>);
  r.RegFunction("AddLength", Function<QzByteArray, &QzByteArray::AddLength>);
  r.RegFunction("New", Constructors<QzByteArray, New<int>>);
  r.RegVar("mIndex", Getter<QzByteArray, &QzByteArray::mIndex>, Setter<QzByteArray, &QzByteArray::mIndex>);
  r.RegVar("pass", Getter<QzByteArray, &QzByteArray::pass>, Setter<QzByteArray, &QzByteArray::pass>);
  r.RegVar("mByte", Getter<QzByteArray, &QzByteArray::mByte>, Setter<QzByteArray, &QzByteArray::mByte>);
  r.RegVar("mStart", Getter<QzByteArray, &QzByteArray::mStart>, Setter<QzByteArray, &QzByteArray::mStart>);
  r.RegVar("mEnd", Getter<QzByteArray, &QzByteArray::mEnd>, Setter<QzByteArray, &QzByteArray::mEnd>);
  r.RegVar("length", Getter<QzByteArray, &QzByteArray::length>);
  r.RegVar("offset", Getter<QzByteArray, &QzByteArray::offset>);
  r.EndClass();
}

}  // namespace kvl

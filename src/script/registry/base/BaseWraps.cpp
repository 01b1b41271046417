// Base-library types: dictionaries and lists, files, folders, streams,
// addresses, clocks, conversions and sockets.
#include "platform/base/standin/Collections.h"
#include "platform/base/standin/System.h"
#include "platform/engine/PointerEventData.h"
#include "platform/engine/Transform.h"
#include "platform/sdk/standin/Services.h"
#include "platform/sdk/standin/Tween.h"
#include "script/registry/Platform.h"

namespace kvl::registry::base_wraps {

using namespace kvl::lua;
namespace bs = kvl::base::standin;
namespace ss = kvl::sdk::standin;

namespace {

// Dictionaries and lists: items by value, so scripts hold their own copies of
// value records and shared references to objects.
template <class V>
V DictItem(bs::Dictionary<V>& d, const std::string& key) {
  return d.get_Item(key);
}
template <class V>
std::map<std::string, V> DictItems(bs::Dictionary<V>& d) {
  return d.items();
}

template <class V>
void DictionaryClass(LuaState& s, const Place& p) {
  using D = bs::Dictionary<V>;
  ClassTable<D>(s, p)
      .Fn("Add", Function<D, &D::Add>)
      .Fn("Remove", Function<D, &D::Remove>)
      .Fn("ContainsKey", Function<D, &D::ContainsKey>)
      .Fn("Clear", Function<D, &D::Clear>)
      .Fn("get_Item", SelfFunction<D, &DictItem<V>>)
      .Fn("set_Item", Function<D, &D::set_Item>)
      .Fn("ToTable", SelfFunction<D, &DictItems<V>>)
      .Meta(Constructors<D, New<>>)
      .template ReadOnly<&D::Count>("Count");
}

template <class E>
E ListItem(bs::List<E>& l, int index) {
  return l.get_Item(index);
}

template <class E>
void ListClass(LuaState& s, const Place& p) {
  using L = bs::List<E>;
  ClassTable<L>(s, p)
      .Fn("Add", Function<L, &L::Add>)
      .Fn("Clear", Function<L, &L::Clear>)
      .Fn("RemoveAt", Function<L, &L::RemoveAt>)
      .Fn("get_Item", SelfFunction<L, &ListItem<E>>)
      .Fn("set_Item", Function<L, &L::set_Item>)
      .Meta(Constructors<L, New<>>)
      .template ReadOnly<&L::Count>("Count");
}

std::shared_ptr<bs::Uri> NewUri(std::string text) { return std::make_shared<bs::Uri>(text); }
std::shared_ptr<bs::FileInfo> NewFileInfo(std::string path) { return std::make_shared<bs::FileInfo>(std::move(path)); }
std::shared_ptr<bs::DirectoryInfo> NewDirectoryInfo(std::string path) {
  return std::make_shared<bs::DirectoryInfo>(std::move(path));
}
std::shared_ptr<bs::StreamWriter> NewWriter(std::string path, bool append) {
  return std::make_shared<bs::StreamWriter>(std::move(path), append);
}

}  // namespace

void BindObjectDictionary(LuaState& s, const Place& p) { DictionaryClass<Value>(s, p); }
void BindTextDictionary(LuaState& s, const Place& p) { DictionaryClass<std::string>(s, p); }

void BindSpriteGroupList(LuaState& s, const Place& p) { ListClass<ss::InlineSpriteGroup>(s, p); }
void BindSpriteInfoList(LuaState& s, const Place& p) { ListClass<ss::InlineSpriteInfo>(s, p); }
void BindTweenList(LuaState& s, const Place& p) { ListClass<std::shared_ptr<ss::Tween>>(s, p); }
void BindRaycastResultList(LuaState& s, const Place& p) { ListClass<engine::RaycastResult>(s, p); }
void BindDebuggerValueList(LuaState& s, const Place& p) { ListClass<ss::DebuggerValue>(s, p); }
void BindTransformList(LuaState& s, const Place& p) { ListClass<std::shared_ptr<engine::Transform>>(s, p); }

void BindUri(LuaState& s, const Place& p) {
  using U = bs::Uri;
  ClassTable<U>(s, p)
      .Fn("EscapeDataString", Function<U, &U::EscapeDataString>)
      .Fn("UnescapeDataString", Function<U, &U::UnescapeDataString>)
      .Meta(Constructors<U, Fn<&NewUri>>)
      .ReadOnly<&U::AbsoluteUri>("AbsoluteUri")
      .ReadOnly<&U::Scheme>("Scheme")
      .ReadOnly<&U::Host>("Host")
      .ReadOnly<&U::Port>("Port")
      .ReadOnly<&U::AbsolutePath>("AbsolutePath")
      .ReadOnly<&U::Query>("Query");
}

void BindGC(LuaState& s, const Place& p) {
  StaticLib(s, p)
      .Fn("Collect", Function<bs::GC, &bs::GC::Collect>)
      .Fn("GetTotalMemory", Function<bs::GC, &bs::GC::GetTotalMemory>);
}

void BindFile(LuaState& s, const Place& p) {
  using F = bs::FileOps;
  StaticLib(s, p)
      .Fn("Exists", Function<F, &F::Exists>)
      .Fn("ReadAllText", Function<F, &F::ReadAllText>)
      .Fn("WriteAllText", Function<F, &F::WriteAllText>)
      .Fn("ReadAllBytes", Function<F, &F::ReadAllBytes>)
      .Fn("WriteAllBytes", Function<F, &F::WriteAllBytes>)
      .Fn("Delete", Function<F, &F::Delete>)
      .Fn("Copy", Overloads<F, Fn<&F::Copy, false>>);
}

void BindFileInfo(LuaState& s, const Place& p) {
  using F = bs::FileInfo;
  ClassTable<F>(s, p)
      .Fn("Delete", Function<F, &F::Delete>)
      .Meta(Constructors<F, Fn<&NewFileInfo>>)
      .ReadOnly<&F::FullName>("FullName")
      .ReadOnly<&F::Name>("Name")
      .ReadOnly<&F::Extension>("Extension")
      .ReadOnly<&F::DirectoryName>("DirectoryName")
      .ReadOnly<&F::Exists>("Exists")
      .ReadOnly<&F::Length>("Length");
}

void BindDirectory(LuaState& s, const Place& p) {
  using D = bs::DirectoryOps;
  StaticLib(s, p)
      .Fn("Exists", Function<D, &D::Exists>)
      .Fn("CreateDirectory", Function<D, &D::CreateDirectory>)
      .Fn("Delete", Overloads<D, Fn<&D::Delete, false>>)
      .Fn("GetFiles", Function<D, &D::GetFiles>)
      .Fn("GetDirectories", Function<D, &D::GetDirectories>)
      .Fn("GetCurrentDirectory", Function<D, &D::GetCurrentDirectory>);
}

void BindDirectoryInfo(LuaState& s, const Place& p) {
  using D = bs::DirectoryInfo;
  ClassTable<D>(s, p)
      .Fn("Create", Function<D, &D::Create>)
      .Meta(Constructors<D, Fn<&NewDirectoryInfo>>)
      .ReadOnly<&D::FullName>("FullName")
      .ReadOnly<&D::Name>("Name")
      .ReadOnly<&D::Exists>("Exists");
}

void BindFileStream(LuaState& s, const Place& p) {
  using F = bs::FileStream;
  ClassTable<F>(s, p)
      .Fn("Seek", Function<F, &F::Seek>)
      .Fn("Read", Function<F, &F::Read>)
      .Fn("Write", Function<F, &F::Write>)
      .Fn("Close", Function<F, &F::Close>)
      .Meta(Constructors<F, New<std::string, bs::FileMode>>)
      .ReadOnly<&F::Length>("Length")
      .ReadOnly<&F::Position>("Position");
}

void BindStreamReader(LuaState& s, const Place& p) {
  using R = bs::StreamReader;
  ClassTable<R>(s, p)
      .Fn("ReadToEnd", Function<R, &R::ReadToEnd>)
      .Fn("ReadLine", Function<R, &R::ReadLine>)
      .Meta(Constructors<R, New<std::string>>)
      .ReadOnly<&R::EndOfStream>("EndOfStream");
}

void BindStreamWriter(LuaState& s, const Place& p) {
  using W = bs::StreamWriter;
  ClassTable<W>(s, p)
      .Fn("Write", Function<W, &W::Write>)
      .Fn("WriteLine", Function<W, &W::WriteLine>)
      .Fn("Flush", Function<W, &W::Flush>)
      .Fn("Close", Function<W, &W::Close>)
      .Meta(Constructors<W, Fn<&NewWriter, false>>);
}

void BindPath(LuaState& s, const Place& p) {
  using P = bs::Path;
  StaticLib(s, p)
      .Fn("Combine", Function<P, &P::Combine>)
      .Fn("GetFileName", Function<P, &P::GetFileName>)
      .Fn("GetFileNameWithoutExtension", Function<P, &P::GetFileNameWithoutExtension>)
      .Fn("GetExtension", Function<P, &P::GetExtension>)
      .Fn("GetDirectoryName", Function<P, &P::GetDirectoryName>);
}

namespace {
constexpr EnumValue<bs::FileMode> kFileMode[] = {{"CreateNew", bs::FileMode::CreateNew},
                                                 {"Create", bs::FileMode::Create},
                                                 {"Open", bs::FileMode::Open},
                                                 {"OpenOrCreate", bs::FileMode::OpenOrCreate},
                                                 {"Truncate", bs::FileMode::Truncate},
                                                 {"Append", bs::FileMode::Append}};
constexpr EnumValue<bs::SeekOrigin> kSeekOrigin[] = {
    {"Begin", bs::SeekOrigin::Begin}, {"Current", bs::SeekOrigin::Current}, {"End", bs::SeekOrigin::End}};
}  // namespace

void BindFileMode(LuaState& s, const Place& p) { EnumOf<bs::FileMode, kFileMode>(s, p); }
void BindSeekOrigin(LuaState& s, const Place& p) { EnumOf<bs::SeekOrigin, kSeekOrigin>(s, p); }

void BindBitArray(LuaState& s, const Place& p) {
  using B = bs::BitArray;
  ClassTable<B>(s, p)
      .Fn("Get", Function<B, &B::Get>)
      .Fn("Set", Function<B, &B::Set>)
      .Fn("SetAll", Function<B, &B::SetAll>)
      .Meta(Constructors<B, New<int>>)
      .ReadOnly<&B::Length>("Length");
}

void BindDateTime(LuaState& s, const Place& p) {
  using D = bs::DateTime;
  ClassTable<D>(s, p)
      .Meta()
      .Static<&D::Now>("Now")
      .Static<&D::UtcNow>("UtcNow")
      .ReadOnly<&D::Ticks>("Ticks")
      .ReadOnly<&D::Year>("Year")
      .ReadOnly<&D::Month>("Month")
      .ReadOnly<&D::Day>("Day")
      .ReadOnly<&D::Hour>("Hour")
      .ReadOnly<&D::Minute>("Minute")
      .ReadOnly<&D::Second>("Second");
}

void BindMath(LuaState& s, const Place& p) {
  using M = bs::Math;
  StaticLib(s, p)
      .Fn("Floor", Function<M, &M::Floor>)
      .Fn("Ceiling", Function<M, &M::Ceiling>)
      .Fn("Round", Function<M, &M::Round>)
      .Fn("Abs", Function<M, &M::Abs>)
      .Fn("Max", Function<M, &M::Max>)
      .Fn("Min", Function<M, &M::Min>);
}

void BindEnvironment(LuaState& s, const Place& p) {
  using E = bs::Environment;
  StaticLib(s, p)
      .Var<&E::ProcessorCount>("ProcessorCount")
      .Var<&E::TickCount>("TickCount")
      .Var<&E::NewLine>("NewLine")
      .Var<&E::CurrentDirectory>("CurrentDirectory");
}

void BindConvert(LuaState& s, const Place& p) {
  using C = bs::Convert;
  StaticLib(s, p)
      .Fn("ToBase64String", Function<C, &C::ToBase64String>)
      .Fn("FromBase64String", Function<C, &C::FromBase64String>)
      .Fn("ToInt32", Function<C, &C::ToInt32>);
}

void BindSocket(LuaState& s, const Place& p) {
  using K = bs::Socket;
  ClassTable<K>(s, p).Meta().Static<&K::OSSupportsIPv4>("OSSupportsIPv4").Static<&K::OSSupportsIPv6>("OSSupportsIPv6");
}

}  // namespace kvl::registry::base_wraps

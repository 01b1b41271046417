// Building the whole script module tree, as every Lua state start does, against a
// hand-written registration of the same shape through the plain Lua C API.
//
// The baseline is not written by hand once and left to drift: a real Bind is
// recorded (every table, function and userdata reachable from the globals and the
// registry that a fresh state lacks, with its fields, upvalues and metatable), and
// the baseline replays exactly that as one would write it by hand: each table made
// with its final sizes, filled and stored before the next, each closure pushed
// once with its upvalues, each field set once, one C API call per step with its
// operands ready.  A walk of the replayed state checks it made the same numbers of
// tables, closures, userdata and fields.  Like Bind, it builds with the collector
// resting.
//
// Counters: bind_min_ms / bind_median_ms and base_min_ms / base_median_ms per state
// start, vs_baseline = bind median / baseline median (goal 1.2), first_bind_ms (the
// process's first Bind, before any table sizes were recorded), the heap allocations
// of one Bind, and the counts of what a Bind makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Player.h"
#include "platform/lua/LuaState.h"
#include "script/registry/LuaBinder.h"
#include "CountingNew.h"


namespace {

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- the recorded shape

// A value as the replay pushes it: a plain value, or object `obj` of the shape.
struct Val {
  int type = LUA_TNIL;
  bool b = false;
  double n = 0;
  void* p = nullptr;
  std::string s;
  int obj = -1;
};

// One step of the path to an object a fresh state has already.
struct Step {
  enum Kind { Key, Meta, Upvalue } kind;
  Val key;  // Key
  int n = 0;  // Upvalue
};

struct Obj {
  int type = LUA_TNIL;  // LUA_TTABLE, LUA_TFUNCTION or LUA_TUSERDATA
  bool old = false;     // in the fresh state already (found by `root` and `path`)
  int root = 0;         // LUA_REGISTRYINDEX or LUA_GLOBALSINDEX
  std::vector<Step> path;
  // Tables: array and hash sizes; the fields (of an old table: the ones Bind added).
  int narr = 0, nhash = 0;
  std::vector<std::pair<Val, Val>> fields;
  int meta = -1;
  // Functions.
  lua_CFunction fn = nullptr;
  std::vector<Val> upvalues;
  // Userdata.
  size_t size = 0;
};

struct Shape {
  std::vector<Obj> objs;
  std::vector<int> tables, functions, userdata, old;  // new objects by kind; old ones used
  long fields = 0;
};

// Walks everything reachable from the registry and the globals, breadth first.
class Walker {
 public:
  explicit Walker(lua_State* L) : L_(L) {}

  struct Seen {
    int id;
    int type;
  };
  // Pointer -> id, in the order found; paths of each.
  std::unordered_map<const void*, Seen> ids;
  std::vector<Obj> found;  // root/path filled, nothing else

  void Run() {
    Visit(LUA_REGISTRYINDEX, LUA_REGISTRYINDEX, {});
    Visit(LUA_GLOBALSINDEX, LUA_GLOBALSINDEX, {});
    while (!queue_.empty()) {
      const int id = queue_.front();
      queue_.pop_front();
      Expand(id);
    }
  }

  // Pushes object `id` found in this walk by its path.
  void Push(int id) { PushPath(L_, found[id]); }

  static void PushPath(lua_State* L, const Obj& o) {
    lua_pushvalue(L, o.root);
    for (const Step& s : o.path) {
      if (s.kind == Step::Key) {
        PushPlain(L, s.key);
        lua_rawget(L, -2);
      } else if (s.kind == Step::Meta) {
        if (!lua_getmetatable(L, -1)) lua_pushnil(L);
      } else {
        if (!lua_getupvalue(L, -1, s.n)) lua_pushnil(L);
      }
      lua_remove(L, -2);
    }
  }

  static void PushPlain(lua_State* L, const Val& v) {
    switch (v.type) {
      case LUA_TBOOLEAN: lua_pushboolean(L, v.b); break;
      case LUA_TNUMBER: lua_pushnumber(L, v.n); break;
      case LUA_TSTRING: lua_pushlstring(L, v.s.data(), v.s.size()); break;
      case LUA_TLIGHTUSERDATA: lua_pushlightuserdata(L, v.p); break;
      default: lua_pushnil(L);
    }
  }

  // The value at idx; objects get ids (and are queued) with `path` to reach them.
  Val Read(int idx, int root, const std::vector<Step>& path) {
    Val v;
    v.type = lua_type(L_, idx);
    switch (v.type) {
      case LUA_TBOOLEAN: v.b = lua_toboolean(L_, idx); break;
      case LUA_TNUMBER: v.n = lua_tonumber(L_, idx); break;
      case LUA_TSTRING: {
        size_t len = 0;
        const char* s = lua_tolstring(L_, idx, &len);
        v.s.assign(s, len);
        break;
      }
      case LUA_TLIGHTUSERDATA: v.p = lua_touserdata(L_, idx); break;
      case LUA_TTABLE:
      case LUA_TFUNCTION:
      case LUA_TUSERDATA: v.obj = Visit(idx, root, path); break;
      default: break;  // threads and the like are left out
    }
    return v;
  }

 private:
  int Visit(int idx, int root, std::vector<Step> path) {
    const void* p = lua_topointer(L_, idx);
    auto it = ids.find(p);
    if (it != ids.end()) return it->second.id;
    const int id = static_cast<int>(found.size());
    ids.emplace(p, Seen{id, lua_type(L_, idx)});
    Obj o;
    o.type = lua_type(L_, idx);
    o.root = root;
    o.path = std::move(path);
    found.push_back(std::move(o));
    queue_.push_back(id);
    return id;
  }

  static bool Plain(int type) {
    return type == LUA_TBOOLEAN || type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TLIGHTUSERDATA;
  }

  void Expand(int id) {
    const int top = lua_gettop(L_);
    Push(id);
    const int at = lua_gettop(L_);
    const int root = found[id].root;
    const std::vector<Step> base = found[id].path;
    auto extended = [&](Step s) {
      std::vector<Step> p = base;
      p.push_back(std::move(s));
      return p;
    };
    if (lua_istable(L_, at)) {
      lua_pushnil(L_);
      while (lua_next(L_, at)) {
        // A value is reachable by its key when the key is a plain value.
        if (Plain(lua_type(L_, -2))) {
          Step s{Step::Key, Read(-2, root, {}), 0};
          Read(-1, root, extended(std::move(s)));
        } else {
          Read(-2, root, {{Step::Key, Val{}, 0}});  // not reachable by path; new ones only
          Read(-1, root, {{Step::Key, Val{}, 0}});
        }
        lua_pop(L_, 1);
      }
    }
    if ((lua_istable(L_, at) || lua_isuserdata(L_, at)) && lua_getmetatable(L_, at)) {
      Read(-1, root, extended({Step::Meta, Val{}, 0}));
      lua_pop(L_, 1);
    }
    if (lua_isfunction(L_, at)) {
      for (int n = 1; lua_getupvalue(L_, at, n); ++n) {
        Read(-1, root, extended({Step::Upvalue, Val{}, n}));
        lua_pop(L_, 1);
      }
    }
    lua_settop(L_, top);
  }

  lua_State* L_;
  std::deque<int> queue_;
};

// A fresh state as every state start has it before Bind.
std::unique_ptr<kvl::lua::LuaState> FreshState() {
  auto state = std::make_unique<kvl::lua::LuaState>();
  state->OpenLibs();
  return state;
}

// What `make` adds to the state: the objects it made, and its additions to
// tables the state had.
Shape Capture(lua_State* L, const std::function<void()>& make) {
  lua_gc(L, LUA_GCSTOP, 0);  // no address is freed and reused between the two walks
  Walker before(L);
  before.Run();
  // The old tables' fields, to tell Bind's additions from what was there.
  std::map<int, std::map<std::string, std::string>> oldFields;
  auto text = [&](int idx) {
    const int t = lua_type(L, idx);
    char buf[64];
    if (t == LUA_TSTRING) {
      size_t len = 0;
      const char* s = lua_tolstring(L, idx, &len);
      std::string r(1, 's');
      r.append(s, len);
      return r;
    }
    if (t == LUA_TNUMBER) {
      std::snprintf(buf, sizeof buf, "n%.17g", lua_tonumber(L, idx));
    } else if (t == LUA_TBOOLEAN) {
      std::snprintf(buf, sizeof buf, "b%d", lua_toboolean(L, idx));
    } else {
      std::snprintf(buf, sizeof buf, "%d:%p", t, lua_topointer(L, idx));
    }
    return std::string(buf);
  };
  for (size_t id = 0; id < before.found.size(); ++id) {
    if (before.found[id].type != LUA_TTABLE) continue;
    before.Push(static_cast<int>(id));
    lua_pushnil(L);
    while (lua_next(L, -2)) {
      oldFields[static_cast<int>(id)][text(-2)] = text(-1);
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }

  make();

  Walker after(L);
  after.Run();
  Shape shape;
  shape.objs.resize(after.found.size());
  std::vector<bool> used(after.found.size(), false);
  for (size_t id = 0; id < after.found.size(); ++id) {
    Obj& o = shape.objs[id];
    o.type = after.found[id].type;
    after.Push(static_cast<int>(id));
    const int at = lua_gettop(L);
    auto was = before.ids.find(lua_topointer(L, at));
    o.old = was != before.ids.end();
    if (o.old) {
      o.root = before.found[was->second.id].root;
      o.path = before.found[was->second.id].path;
    }
    auto value = [&](int idx) {
      Val v = after.Read(idx, 0, {});
      if (v.obj >= 0) used[v.obj] = true;
      return v;
    };
    if (o.type == LUA_TTABLE) {
      const std::map<std::string, std::string>* had = o.old ? &oldFields[was->second.id] : nullptr;
      // Array part: 1..n without a gap.
      int n = 0;
      while (true) {
        lua_rawgeti(L, at, n + 1);
        const bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!present) break;
        ++n;
      }
      lua_pushnil(L);
      while (lua_next(L, at)) {
        if (had) {
          auto f = had->find(text(-2));
          if (f != had->end() && f->second == text(-1)) {
            lua_pop(L, 1);
            continue;
          }
        }
        o.fields.push_back({value(-2), value(-1)});
        lua_pop(L, 1);
      }
      o.narr = n;
      o.nhash = static_cast<int>(o.fields.size()) - n;
      if (o.nhash < 0) o.nhash = 0;
      shape.fields += static_cast<long>(o.fields.size());
    }
    if (!o.old) {
      if (o.type != LUA_TFUNCTION && lua_getmetatable(L, at)) {
        o.meta = value(-1).obj;
        lua_pop(L, 1);
      }
      if (o.type == LUA_TFUNCTION) {
        o.fn = lua_tocfunction(L, at);
        if (!o.fn) {
          std::fprintf(stderr, "Bind made a Lua function: the replay covers C functions only\n");
          std::abort();
        }
        for (int k = 1; lua_getupvalue(L, at, k); ++k) {
          o.upvalues.push_back(value(-1));
          lua_pop(L, 1);
        }
      }
      if (o.type == LUA_TUSERDATA) o.size = lua_objlen(L, at);
    }
    lua_settop(L, at - 1);
  }
  for (size_t id = 0; id < shape.objs.size(); ++id) {
    const Obj& o = shape.objs[id];
    const int i = static_cast<int>(id);
    if (o.old) {
      if (used[id] || !o.fields.empty()) shape.old.push_back(i);
    } else if (o.type == LUA_TTABLE) {
      shape.tables.push_back(i);
    } else if (o.type == LUA_TFUNCTION) {
      shape.functions.push_back(i);
    } else {
      shape.userdata.push_back(i);
    }
  }
  // A closure whose upvalue is a new function comes after it.
  std::vector<int> order, mark(shape.objs.size(), 0);
  auto place = [&](auto&& self, int id) -> void {
    if (mark[id]) return;
    mark[id] = 1;
    for (const Val& u : shape.objs[id].upvalues)
      if (u.obj >= 0 && !shape.objs[u.obj].old && shape.objs[u.obj].type == LUA_TFUNCTION) self(self, u.obj);
    order.push_back(id);
  };
  for (int id : shape.functions) place(place, id);
  shape.functions = order;
  lua_gc(L, LUA_GCRESTART, 0);
  return shape;
}

// Records one Bind.  The first Bind of the process (no recorded sizes yet) takes `firstBind`.
Shape Record(Clock::duration& firstBind) {
  auto state = FreshState();
  return Capture(state->L(), [&] {
    const auto start = Clock::now();
    kvl::LuaBinder::Bind(*state);
    firstBind = Clock::now() - start;
  });
}

// ---------------------------------------------------------------- the replay

// The registration as one would write it by hand: each table made, filled and
// stored where it belongs before the next one, nested ones first; a closure made
// once its upvalues exist.  Everything made stays on the stack, so a later
// mention of it costs one push.
class Replay {
 public:
  explicit Replay(const Shape& shape) : shape_(shape), slot_(shape.objs.size(), 0), state_(shape.objs.size(), 0) {
    for (int id : shape_.old) state_[id] = kMade;
    for (int id : shape_.old) Fill(id);
    for (int id : shape_.tables) Make(id);
    for (int id : shape_.userdata) Make(id);
    for (int id : shape_.functions) Make(id);
    for (size_t id = 0; id < shape_.objs.size(); ++id) {
      if (!waiting_[static_cast<int>(id)].empty()) {
        std::fprintf(stderr, "the replay left fields unset\n");
        std::abort();
      }
    }
  }

  // Pushes the old objects the replay uses (not timed: Bind finds them as cheaply)
  // and writes the stack index of every object into the steps that name it.
  void Prepare(lua_State* L) {
    if (!lua_checkstack(L, static_cast<int>(shape_.objs.size()) + 8)) {
      std::fprintf(stderr, "the replay needs %zu stack slots\n", shape_.objs.size());
      std::abort();
    }
    for (int id : shape_.old) {
      const Obj& o = shape_.objs[id];
      if (!o.path.empty() && o.path.front().kind == Step::Key && o.path.front().key.type == LUA_TNIL) {
        std::fprintf(stderr, "Bind used an object of the fresh state that no plain path reaches\n");
        std::abort();
      }
      Walker::PushPath(L, o);
      slot_[id] = lua_gettop(L);
    }
    int next = lua_gettop(L);
    for (const Op& op : ops_)
      if (op.kind == Op::Table || op.kind == Op::Userdata || op.kind == Op::Closure) slot_[op.obj] = ++next;
    if (calls_.empty()) Compile();
    auto place = [&](Operand& o) {
      if (o.obj >= 0) o.index = slot_[o.obj];
    };
    for (Call& c : calls_) {
      if (c.kind == Call::Field || c.kind == Call::Meta) {
        c.a = slot_[c.target];
        place(c.k);
        place(c.v);
      }
    }
    for (Operand& u : ups_) place(u);
  }

  // The registration itself: one statement after the other.
  [[gnu::noinline]] void Run(lua_State* L) {
    const Operand* ups = ups_.data();
    for (const Call& c : calls_) c.run(L, c, ups);
  }

  // The userdata hold no native state: their finalisers must not see them.
  void Finish(lua_State* L) {
    for (int id : shape_.userdata) {
      lua_pushnil(L);
      lua_setmetatable(L, slot_[id]);
    }
  }

 private:
  struct Op {
    enum Kind { Table, Userdata, Closure, Field, Meta } kind;
    int obj;
    int field = 0;
  };
  // A value a statement pushes: a plain one, or an object by its stack index.
  struct Operand {
    int type = LUA_TNIL;  // LUA_TTABLE stands for any object
    int obj = -1;         // the object, whose stack index `index` takes in Prepare
    int index = 0;
    size_t size = 0;
    union {
      const char* s;
      double n;
      void* p;
      int b;
    };
  };
  // One statement of the registration: a table, userdata or closure made, a field
  // set or a metatable set; `run` is the statement written for its operand types.
  struct Call;
  using Statement = void (*)(lua_State* L, const Call& c, const Operand* ups);
  struct Call {
    enum Kind : uint8_t { Table, Userdata, Closure, Field, Meta } kind;
    Statement run = nullptr;
    int target = 0;  // Field, Meta: the table or userdata (object id, then stack index)
    int a = 0;       // Table: array size; Closure: first upvalue in ups_
    int n = 0;       // Closure: upvalues
    size_t size = 0;  // Table: hash size; Userdata: its size
    lua_CFunction f = nullptr;
    Operand k, v;  // Field: key and value; Meta: v is the metatable
  };

  static Operand OperandOf(const Val& val) {
    Operand o;
    o.type = val.type;
    switch (val.type) {
      case LUA_TBOOLEAN: o.b = val.b; break;
      case LUA_TNUMBER: o.n = val.n; break;
      case LUA_TSTRING: o.s = val.s.data(); o.size = val.s.size(); break;
      case LUA_TLIGHTUSERDATA: o.p = val.p; break;
      default: o.type = LUA_TTABLE; o.obj = val.obj; break;
    }
    return o;
  }

  template <int T>
  static void PushAs(lua_State* L, const Operand& o) {
    if constexpr (T == LUA_TTABLE) {
      lua_pushvalue(L, o.index);
    } else if constexpr (T == LUA_TSTRING) {
      lua_pushlstring(L, o.s, o.size);
    } else if constexpr (T == LUA_TLIGHTUSERDATA) {
      lua_pushlightuserdata(L, o.p);
    } else if constexpr (T == LUA_TNUMBER) {
      lua_pushnumber(L, o.n);
    } else {
      lua_pushboolean(L, o.b);
    }
  }
  template <int K, int V>
  static void SetField(lua_State* L, const Call& c, const Operand*) {
    PushAs<K>(L, c.k);
    PushAs<V>(L, c.v);
    lua_rawset(L, c.a);
  }
  static constexpr int kTypes[] = {LUA_TTABLE, LUA_TSTRING, LUA_TLIGHTUSERDATA, LUA_TNUMBER, LUA_TBOOLEAN};
  template <int K, size_t... I>
  static Statement FieldFor(int v, std::index_sequence<I...>) {
    Statement s = nullptr;
    ((v == kTypes[I] ? (s = &SetField<K, kTypes[I]>, 0) : 0), ...);
    return s;
  }
  static Statement FieldStatement(int k, int v) {
    constexpr auto types = std::make_index_sequence<std::size(kTypes)>{};
    switch (k) {
      case LUA_TTABLE: return FieldFor<LUA_TTABLE>(v, types);
      case LUA_TSTRING: return FieldFor<LUA_TSTRING>(v, types);
      case LUA_TLIGHTUSERDATA: return FieldFor<LUA_TLIGHTUSERDATA>(v, types);
      case LUA_TNUMBER: return FieldFor<LUA_TNUMBER>(v, types);
      default: return FieldFor<LUA_TBOOLEAN>(v, types);
    }
  }
  static void NewTable(lua_State* L, const Call& c, const Operand*) {
    lua_createtable(L, c.a, static_cast<int>(c.size));
  }
  static void NewUserdata(lua_State* L, const Call& c, const Operand*) { lua_newuserdata(L, c.size); }
  static void SetMeta(lua_State* L, const Call& c, const Operand*) {
    lua_pushvalue(L, c.v.index);
    lua_setmetatable(L, c.a);
  }
  static void Closure0(lua_State* L, const Call& c, const Operand*) { lua_pushcclosure(L, c.f, 0); }
  static void ClosureText(lua_State* L, const Call& c, const Operand* ups) {
    lua_pushlstring(L, ups[c.a].s, ups[c.a].size);
    lua_pushcclosure(L, c.f, 1);
  }
  static void Closure2(lua_State* L, const Call& c, const Operand* ups) {
    lua_pushvalue(L, ups[c.a].index);
    lua_pushvalue(L, ups[c.a + 1].index);
    lua_pushcclosure(L, c.f, 2);
  }
  static void ClosureAny(lua_State* L, const Call& c, const Operand* ups) {
    for (int i = 0; i < c.n; ++i) Push(L, ups[c.a + i]);
    lua_pushcclosure(L, c.f, c.n);
  }

  static void Push(lua_State* L, const Operand& o) {
    switch (o.type) {
      case LUA_TTABLE: lua_pushvalue(L, o.index); break;
      case LUA_TSTRING: lua_pushlstring(L, o.s, o.size); break;
      case LUA_TLIGHTUSERDATA: lua_pushlightuserdata(L, o.p); break;
      case LUA_TNUMBER: lua_pushnumber(L, o.n); break;
      case LUA_TBOOLEAN: lua_pushboolean(L, o.b); break;
      default: lua_pushnil(L); break;
    }
  }

  // The statements of `ops_`.
  void Compile() {
    for (const Op& op : ops_) {
      const Obj& o = shape_.objs[op.obj];
      Call c{};
      switch (op.kind) {
        case Op::Table:
          c.kind = Call::Table;
          c.a = o.narr;
          c.size = static_cast<size_t>(o.nhash);
          break;
        case Op::Userdata:
          c.kind = Call::Userdata;
          c.size = o.size;
          break;
        case Op::Closure:
          c.kind = Call::Closure;
          c.a = static_cast<int>(ups_.size());
          c.n = static_cast<int>(o.upvalues.size());
          c.f = o.fn;
          for (const Val& u : o.upvalues) ups_.push_back(OperandOf(u));
          break;
        case Op::Field:
          c.kind = Call::Field;
          c.target = op.obj;
          c.k = OperandOf(o.fields[op.field].first);
          c.v = OperandOf(o.fields[op.field].second);
          break;
        case Op::Meta:
          c.kind = Call::Meta;
          c.target = op.obj;
          c.v.type = LUA_TTABLE;
          c.v.obj = o.meta;
          break;
      }
      c.run = StatementOf(c);
      calls_.push_back(c);
    }
  }

  Statement StatementOf(const Call& c) const {
    switch (c.kind) {
      case Call::Table: return &NewTable;
      case Call::Userdata: return &NewUserdata;
      case Call::Meta: return &SetMeta;
      case Call::Field: {
        const Statement s = FieldStatement(c.k.type, c.v.type);
        if (!s) {
          std::fprintf(stderr, "a field of types %d, %d the replay cannot write\n", c.k.type, c.v.type);
          std::abort();
        }
        return s;
      }
      case Call::Closure: {
        const Operand* u = ups_.data() + c.a;
        if (c.n == 0) return &Closure0;
        if (c.n == 1 && u[0].type == LUA_TSTRING) return &ClosureText;
        if (c.n == 2 && u[0].type == LUA_TTABLE && u[1].type == LUA_TTABLE) return &Closure2;
        return &ClosureAny;
      }
    }
    return nullptr;
  }

  enum { kNew = 0, kMaking = 1, kMade = 2 };

  // Emits the making of object `id` (after what it needs), then what waited for it.
  void Make(int id) {
    if (state_[id] != kNew) return;
    const Obj& o = shape_.objs[id];
    if (o.type == LUA_TFUNCTION) {
      state_[id] = kMaking;
      for (const Val& u : o.upvalues)
        if (u.obj >= 0) Make(u.obj);
      ops_.push_back({Op::Closure, id});
      state_[id] = kMade;
    } else {
      ops_.push_back({o.type == LUA_TTABLE ? Op::Table : Op::Userdata, id});
      state_[id] = kMade;
      Fill(id);
      if (o.meta >= 0) {
        Make(o.meta);
        Emit({Op::Meta, id}, {o.meta});
      }
    }
    auto waiting = std::move(waiting_[id]);
    waiting_.erase(id);
    for (const auto& [op, needs] : waiting) Emit(op, needs);
  }

  // The fields of table `id`, nested objects first.
  void Fill(int id) {
    const Obj& o = shape_.objs[id];
    for (size_t f = 0; f < o.fields.size(); ++f) {
      const auto& [k, v] = o.fields[f];
      if (k.obj >= 0) Make(k.obj);
      if (v.obj >= 0) Make(v.obj);
      Emit({Op::Field, id, static_cast<int>(f)}, {k.obj, v.obj});
    }
  }

  // Emits `op` now, or once the closure it needs (still gathering its upvalues) exists.
  void Emit(const Op& op, std::initializer_list<int> needs) {
    for (int n : needs) {
      if (n >= 0 && state_[n] != kMade) {
        waiting_[n].push_back({op, std::vector<int>(needs)});
        return;
      }
    }
    ops_.push_back(op);
  }
  void Emit(const Op& op, const std::vector<int>& needs) {
    for (int n : needs) {
      if (n >= 0 && state_[n] != kMade) {
        waiting_[n].push_back({op, needs});
        return;
      }
    }
    ops_.push_back(op);
  }

  const Shape& shape_;
  std::vector<int> slot_;
  std::vector<int> state_;
  std::vector<Op> ops_;
  std::vector<Call> calls_;
  std::vector<Operand> ups_;
  std::unordered_map<int, std::vector<std::pair<Op, std::vector<int>>>> waiting_;
};

// The replay makes what Bind made: the same numbers of tables, closures, userdata
// and fields, found by the same walk.
void CheckReplay(const Shape& bound, Replay& replay) {
  auto state = FreshState();
  lua_State* L = state->L();
  const Shape made = Capture(L, [&] {
    replay.Prepare(L);
    replay.Run(L);
  });
  const auto counts = [](const Shape& s) {
    return std::vector<long>{static_cast<long>(s.tables.size()), static_cast<long>(s.functions.size()),
                             static_cast<long>(s.userdata.size()), s.fields};
  };
  if (counts(made) != counts(bound)) {
    std::fprintf(stderr, "replayed %zu tables, %zu closures, %zu userdata, %ld fields; Bind made %zu, %zu, %zu, %ld\n",
                 made.tables.size(), made.functions.size(), made.userdata.size(), made.fields,
                 bound.tables.size(), bound.functions.size(), bound.userdata.size(), bound.fields);
    std::abort();
  }
  replay.Finish(L);
  lua_settop(L, 0);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_BindTree(benchmark::State& st) {
  kvl::engine::Player player(kvl::engine::PlayerOptions{.virtualClock = true});
  const bool muted = kvl::engine::Debug::muted();
  kvl::engine::Debug::set_muted(true);  // one log line per Bind
  Clock::duration recorded{};
  const Shape shape = Record(recorded);
  static const Clock::duration firstBind = recorded;  // the process's first Bind, before any sizes were known
  std::vector<double> bind, base;
  Replay replay(shape);
  CheckReplay(shape, replay);
  long allocations = 0;
  for (auto _ : st) {
    // Bind and its baseline alternate, each on a fresh state, so both see the same machine.
    auto a = FreshState();
    std::optional<kvl::bench::CountAllocations> counting(std::in_place);
    const auto t0 = Clock::now();
    kvl::LuaBinder::Bind(*a);
    const auto t1 = Clock::now();
    allocations = counting->count();
    counting.reset();
    a.reset();

    auto b = FreshState();
    lua_State* L = b->L();

    const int top = lua_gettop(L);
    replay.Prepare(L);
    const auto t2 = Clock::now();
    lua_gc(L, LUA_GCSTOP, 0);  // as Bind does: the collector rests while the tree is built
    replay.Run(L);
    lua_gc(L, LUA_GCRESTART, 0);
    const auto t3 = Clock::now();
    replay.Finish(L);
    lua_settop(L, top);
    b.reset();

    bind.push_back(Seconds(t1 - t0));
    base.push_back(Seconds(t3 - t2));
    st.SetIterationTime(Seconds(t1 - t0));
  }
  kvl::engine::Debug::set_muted(muted);
  const double bindMedian = Median(bind), baseMedian = Median(base);
  st.counters["bind_min_ms"] = *std::min_element(bind.begin(), bind.end()) * 1e3;
  st.counters["bind_median_ms"] = bindMedian * 1e3;
  st.counters["base_min_ms"] = *std::min_element(base.begin(), base.end()) * 1e3;
  st.counters["base_median_ms"] = baseMedian * 1e3;
  st.counters["vs_baseline"] = bindMedian / baseMedian;
  st.counters["goal"] = 1.2;
  st.counters["first_bind_ms"] = Seconds(firstBind) * 1e3;
  st.counters["allocs"] = static_cast<double>(allocations);
  st.counters["tables"] = static_cast<double>(shape.tables.size());
  st.counters["closures"] = static_cast<double>(shape.functions.size());
  st.counters["userdata"] = static_cast<double>(shape.userdata.size());
  st.counters["fields"] = static_cast<double>(shape.fields);
  st.counters["registrations"] = static_cast<double>(kvl::LuaBinder::Tree().size());
}
BENCHMARK(BM_BindTree)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

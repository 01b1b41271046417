#include "ServerOptions.h"

#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>

namespace kvl::tools {

namespace {

struct ModeInfo {
  Mode mode;
  std::string_view name;
  int count;    // default number
  int clients;  // default sessions
};

constexpr ModeInfo kModes[] = {
    {Mode::Echo, "echo", 0, 1},         {Mode::Split, "split", 0, 1},
    {Mode::Coalesce, "coalesce", 3, 1}, {Mode::Body30720, "body30720", 0, 1},
    {Mode::Body30721, "body30721", 0, 1}, {Mode::ShortLen, "shortlen", 0, 1},
    {Mode::Many, "many", 70, 1},        {Mode::CloseAfter, "closeafter", 1, 1},
    {Mode::Reset, "reset", 0, 1},       {Mode::NoAccept, "noaccept", 0, 1},
    {Mode::Demo, "demo", 0, 0},
};

const ModeInfo& Info(Mode m) {
  for (const auto& i : kModes)
    if (i.mode == m) return i;
  throw std::logic_error("unknown mode");
}

std::optional<long> Number(std::string_view s) {
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

long NumberIn(std::string_view opt, std::string_view text, long lo, long hi) {
  auto v = Number(text);
  if (!v || *v < lo || *v > hi)
    throw std::invalid_argument(std::string(opt) + " wants a number from " + std::to_string(lo) + " to " +
                                std::to_string(hi) + ", got '" + std::string(text) + "'");
  return *v;
}

}  // namespace

const char* Usage() {
  return "usage: kvl-gameserver [--port N] [--mode NAME [N]] [--count N] [--key K] [--index N]\n"
         "                      [--clients N] [--max-seconds N]\n"
         "modes: echo split coalesce body30720 body30721 shortlen many closeafter reset noaccept demo\n";
}

std::string_view ModeName(Mode mode) { return Info(mode).name; }

ServerOptions ParseOptions(const std::vector<std::string_view>& args) {
  ServerOptions o;
  std::optional<int> count, clients;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    auto value = [&]() -> std::string_view {
      if (i + 1 >= args.size()) throw std::invalid_argument(std::string(a) + " needs a value");
      return args[++i];
    };
    if (a == "--port") {
      o.port = static_cast<int>(NumberIn(a, value(), 0, 65535));
    } else if (a == "--mode") {
      const std::string_view name = value();
      const ModeInfo* found = nullptr;
      for (const auto& m : kModes)
        if (m.name == name) found = &m;
      if (!found) throw std::invalid_argument("unknown mode '" + std::string(name) + "'");
      o.mode = found->mode;
      if (i + 1 < args.size() && Number(args[i + 1])) count = static_cast<int>(NumberIn(a, args[++i], 0, 100000));
    } else if (a == "--count") {
      count = static_cast<int>(NumberIn(a, value(), 0, 100000));
    } else if (a == "--key") {
      o.key = static_cast<std::uint16_t>(NumberIn(a, value(), 0, 0xFFFF));
    } else if (a == "--index") {
      o.index = static_cast<int>(NumberIn(a, value(), 0, INT32_MAX));
    } else if (a == "--clients") {
      clients = static_cast<int>(NumberIn(a, value(), 0, 100000));
    } else if (a == "--max-seconds") {
      o.maxSeconds = static_cast<int>(NumberIn(a, value(), 1, 86400));
    } else {
      throw std::invalid_argument("unknown argument '" + std::string(a) + "'");
    }
  }
  o.count = count.value_or(Info(o.mode).count);
  o.clients = clients.value_or(Info(o.mode).clients);
  return o;
}

}  // namespace kvl::tools

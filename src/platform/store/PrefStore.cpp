#include "platform/store/PrefStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/log/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ErrnoText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07u;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;  // truncated sequence
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

// Reads the whole file; an empty optional with `error` set when it cannot be read.
std::optional<std::string> ReadWhole(const fs::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened (" + ErrnoText(errno) + ")";
    return std::nullopt;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = "cannot be read (" + ErrnoText(errno) + ")";
    return std::nullopt;
  }
  return std::move(buffer).str();
}

const char* KindName(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "an array";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_float:
      return "a fractional number";
    case json::value_t::number_unsigned:
      return "an integer too large";
    default:
      return "a value of another kind";
  }
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

PrefStore g_nullStore;
PrefStore* g_shared = nullptr;

}  // namespace

PrefStore::PrefStore(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    Log::Error("PrefStore: cannot create folder " + folder_.string() + ": " + ec.message());
  }
  const fs::path file = FilePath();
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return;

  std::string problem;
  if (ec) {
    problem = "cannot be examined (" + ec.message() + ")";
  } else if (!fs::is_regular_file(status)) {
    problem = "is not a regular file";
  } else if (std::optional<std::string> text = ReadWhole(file, problem)) {
    try {
      const json doc = json::parse(*text);
      if (!doc.is_object()) {
        problem = std::string("is not a JSON object (it holds ") + KindName(doc) + ")";
      } else {
        for (const auto& [key, v] : doc.items()) {
          if (v.is_string()) {
            values_.emplace(key, v.get<std::string>());
          } else if (v.is_number_integer() &&
                     (!v.is_number_unsigned() ||
                      v.get<std::uint64_t>() <=
                          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
            values_.emplace(key, v.get<std::int64_t>());
          } else {
            problem =
                "key \"" + key + "\" holds " + KindName(v) + ", expected an integer or a string";
            break;
          }
        }
      }
    } catch (const json::exception& e) {
      problem = std::string("is not valid JSON: ") + e.what();
    }
  }
  if (problem.empty()) return;

  values_.clear();
  // Never lose a file the player may want back: move it to the first free damaged-<n> name.
  for (int n = 1; n < 10000; ++n) {
    fs::path aside = file;
    aside += ".damaged-" + std::to_string(n);
    if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
    fs::rename(file, aside, ec);
    if (!ec) {
      movedAside_ = aside;
      Log::Error("PrefStore: " + file.string() + " " + problem + "; moved it to " + aside.string() +
                 " and started with an empty store");
      return;
    }
    break;
  }
  writeRefused_ = true;
  Log::Error("PrefStore: " + file.string() + " " + problem +
             "; it could not be moved aside, so the store starts empty and will not overwrite it" +
             (ec ? " (" + ec.message() + ")" : std::string()));
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<std::int64_t>(&it->second);
  if (!v) return defaultValue;
  if (*v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (*v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(*v);
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

bool PrefStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PrefStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* v = std::get_if<std::int64_t>(&it->second); v && *v == value) return;
    it->second = std::int64_t{value};
  } else {
    values_.emplace(std::string(key), std::int64_t{value});
  }
  dirty_ = true;
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  if (!ValidUtf8(value)) {
    Log::Error("PrefStore: the value of key \"" + std::string(key) +
               "\" is not UTF-8; bad bytes will be stored as U+FFFD");
  }
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* v = std::get_if<std::string>(&it->second); v && *v == value) return;
    it->second = std::string(value);
  } else {
    values_.emplace(std::string(key), std::string(value));
  }
  dirty_ = true;
}

void PrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

bool PrefStore::Flush() {
  if (!dirty_) return true;
  if (folder_.empty()) {
    dirty_ = false;  // the null store keeps its values in memory only
    return true;
  }
  const fs::path file = FilePath();
  auto fail = [&](const std::string& what) {
    if (!lastFlushFailed_) Log::Error("PrefStore: cannot write " + file.string() + ": " + what);
    lastFlushFailed_ = true;
    return false;
  };
  if (writeRefused_) {
    return fail("the damaged file there could not be moved aside, so it is kept as it is");
  }

  json doc = json::object();
  for (const auto& [key, v] : values_) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
      doc[key] = *i;
    } else {
      doc[key] = std::get<std::string>(v);
    }
  }
  std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace);
  text += '\n';

  fs::path tmp = file;
  tmp += ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + tmp.string() + " (" + ErrnoText(errno) + ")");
  if (!WriteAll(fd, text)) {
    const int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("writing " + tmp.string() + " failed (" + ErrnoText(err) + ")");
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("flushing " + tmp.string() + " failed (" + ErrnoText(err) + ")");
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return fail("closing " + tmp.string() + " failed (" + ErrnoText(err) + ")");
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return fail("renaming " + tmp.string() + " failed (" + ErrnoText(err) + ")");
  }
  // The rename is only durable once the folder's entry is on disk too.
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  dirty_ = false;
  lastFlushFailed_ = false;
  return true;
}

PrefStore& PrefStore::Shared() {
  return g_shared ? *g_shared : g_nullStore;
}

void PrefStore::SetShared(PrefStore* store) {
  g_shared = store;
}

}  // namespace platform

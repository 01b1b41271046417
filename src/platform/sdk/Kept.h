#pragma once
// What the stand-ins keep across runs, as a real SDK keeps it on the device: small JSON
// documents in one folder (the player gives it a folder under the persistent path; with
// none set, nothing is kept and every run starts empty).
//
// Write() puts the new text in a temporary file, flushes it to disk and renames it over
// the old one, so a crash in the middle leaves either the old or the new document.
// Nothing secret is written: the callers keep ids, never tokens or receipts.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace kvl::sdk {

class Kept {
 public:
  // The folder, made when first written; empty turns keeping off.
  static void set_folder(std::string folder);
  static std::string folder();

  // The document `name`, or nothing when it is missing, keeping is off, or the file
  // cannot be read as JSON (logged as a warning; the next Write replaces it).
  static std::optional<nlohmann::json> Read(const std::string& name);
  // Throws std::system_error when the folder or the file cannot be written.
  static void Write(const std::string& name, const nlohmann::json& doc);
  static void Remove(const std::string& name);
};

}  // namespace kvl::sdk

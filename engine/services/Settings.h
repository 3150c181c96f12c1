// The key-value settings store: bools, ints and texts by key, kept in "settings.kv" in the writable
// directory.
#pragma once

#include <map>
#include <string>

namespace eng {

class FileUtils;

class Settings {
  public:
    // The game's settings, in the app's writable directory.
    static Settings* getInstance();
    // Settings kept in the writable directory of `files`, under its data folder's name.
    explicit Settings(FileUtils& files) : files_(files) {}

    bool getBoolForKey(const char* key, bool defaultValue = false);
    void setBoolForKey(const char* key, bool value);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    void setIntegerForKey(const char* key, int value);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    void setStringForKey(const char* key, const std::string& value);

    // Writes every key to the file atomically; false when the write failed (the old file stays).
    bool flush();
    // Forgets everything in memory; the next use loads again from the current writable directory.
    void reset();

    // The file the store reads from and flushes to.
    std::string getFilePath();

    // The file's text form: a "# <folderName> settings" line, then one "key=value" line per key
    // with '\', '=' and control bytes written as \xHH. Parsing keeps every well-formed line and skips the
    // others.
    static std::string serialize(const std::map<std::string, std::string>& values,
                                 const std::string& folderName);
    static std::map<std::string, std::string> parse(const std::string& text);

  private:
    void ensureLoaded();

    FileUtils& files_;

    bool loaded_ = false;
    std::string path_;
    std::map<std::string, std::string> values_;
};

} // namespace eng

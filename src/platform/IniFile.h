#pragma once
// A Windows-style private-profile file: sections in brackets, "key=value" lines, names matched
// without regard to letter case, a default for anything missing, values replaced where they
// stand, missing sections and keys created. Every call is one whole access of the file; writes
// replace the file atomically.
#include <QString>
#include <string>

class IniFile {
public:
    explicit IniFile(QString path) : path_(std::move(path)) {}

    const QString &path() const { return path_; }

    // At most 254 characters of a value are seen, as with a 255-character read buffer.
    std::string readString(const std::string &section, const std::string &key,
                           const std::string &def) const;
    // Returns false when the file could not be written; callers that follow the system's rule
    // of not reporting refused writes simply ignore it.
    bool writeString(const std::string &section, const std::string &key,
                     const std::string &value) const;

    int readInt(const std::string &section, const std::string &key, int def) const;
    bool readBool(const std::string &section, const std::string &key, bool def) const;
    bool writeInt(const std::string &section, const std::string &key, int value) const;
    bool writeBool(const std::string &section, const std::string &key, bool value) const;

private:
    QString path_;
};

// Strict conversion of a whole text to a 32-bit signed integer: optional sign, then decimal
// digits or "$" and hexadecimal digits. Anything else throws EConvertError with the text
// "'<text>' is not a valid integer value".
int StrToInt(const std::string &text);
// "true" in any letter case is true; everything else is false.
bool StrToBoolRule(const std::string &text);
std::string IntToStr(int value);

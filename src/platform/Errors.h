#pragma once
// The program's exceptions. They carry the text the user sees in the default error box.
#include <stdexcept>
#include <string>

class EError : public std::runtime_error {
public:
    explicit EError(const std::string &msg) : std::runtime_error(msg) {}
};

// A text that is not a valid integer ("'%s' is not a valid integer value").
class EConvertError : public EError {
public:
    using EError::EError;
};

// A file that cannot be opened, created, read or written.
class EFileError : public EError {
public:
    using EError::EError;
};

// A stream whose content is damaged ("Stream read error").
class EStreamError : public EError {
public:
    using EError::EError;
};

#pragma once
// The base of the program's own exceptions. what() is the text a user may
// read, exactly as each class has always given it (windows show it, tests
// compare it); cause() is the technical detail behind it (an engine code, a
// full path), which goes to the failure log and never into a message box.

#include <QString>

#include <stdexcept>
#include <string>

namespace tr {

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &text, const QString &cause = QString())
        : std::runtime_error(text.toStdString()), cause_(cause) {}
    // The forms std::runtime_error takes, so classes that inherited its
    // constructors keep them.
    explicit Failure(const std::string &text) : std::runtime_error(text) {}
    explicit Failure(const char *text) : std::runtime_error(text) {}

    // what() as text (UTF-8).
    QString text() const { return QString::fromUtf8(what()); }
    // Empty when the text says it all.
    const QString &cause() const { return cause_; }

private:
    QString cause_;
};

} // namespace tr

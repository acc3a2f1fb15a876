// A compile error with the place it was found.
#pragma once

#include <stdexcept>
#include <string>

namespace korvex::rc {

// what() joins the parts into one line, such as "pages.dlg:3: expected CONTROL or END", ready to
// print. The parts are also kept, so that a caller can test each without taking the text apart.
class CompileError : public std::runtime_error {
public:
    CompileError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + message),
          file_(file),
          line_(line),
          message_(message) {}

    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& message() const { return message_; }

private:
    std::string file_;
    int line_;
    std::string message_;
};

}  // namespace korvex::rc

#pragma once

#include <stdexcept>
#include <string>

// A run-time error of the platform. The program traps none of them: the form
// run time reports the first one (CaughtErrorReport) and ends the program
// with kRuntimeErrorExitCode, and so does a backend's start-up.
class RuntimeError : public std::runtime_error {
public:
    // The numbers that the classic forms run time gives these errors, which
    // its messages show and which users of such programs know.
    enum Number : int {
        InvalidProcedureCall = 5,
        Overflow = 6,
        InvalidFloatOperation = 16,
        NoSuchControl = 340,
    };

    RuntimeError(Number number, const std::string& description) : std::runtime_error(description), number_(number) {}

    [[nodiscard]] Number number() const { return number_; }

private:
    Number number_;
};

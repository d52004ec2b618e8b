#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sonvale::cli {

// Thrown for a bad command line; main prints it and exits with status 2.
struct UsageError {
    std::string message;
};

// A small option parser: "--name value" or "--name=value", flags, and positionals.
class Args {
  public:
    Args(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
         const std::vector<std::string>& flagOptions);

    bool Has(const std::string& name) const;
    std::optional<std::string> Value(const std::string& name) const;
    // Every value of an option that may be given more than once, in order.
    std::vector<std::string> Values(const std::string& name) const;
    const std::vector<std::string>& Positionals() const { return positionals_; }

    // The option's value as an integer within [low, high], or `fallback` when absent.
    std::int64_t Integer(const std::string& name, std::int64_t low, std::int64_t high,
                         std::int64_t fallback) const;
    std::int32_t Int32(const std::string& name, std::int32_t fallback) const;

  private:
    std::vector<std::pair<std::string, std::string>> values_;
    std::vector<std::string> flags_;
    std::vector<std::string> positionals_;
};

std::int64_t ParseInteger(const std::string& what, const std::string& text, std::int64_t low,
                          std::int64_t high);

}  // namespace sonvale::cli

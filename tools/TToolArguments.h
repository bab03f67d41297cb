#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The arguments of one subcommand: file names, and options that take their value as the next
// argument or after '=' (--zoom 200, --zoom=200), except the flags, which take none.
class TToolArguments {
public:
  // Returns "" when the option is taken, else what is wrong with it. A flag comes with an
  // empty value.
  using TApply = std::function<std::string(std::string_view name, std::string_view value)>;

  TToolArguments(std::string_view command, std::vector<std::string_view> flags)
      : FCommand(command), FFlags(std::move(flags)) {}

  // The file names in their order, after every option went through `apply`; nothing, after a
  // message on err, when an option is not understood or the number of files is not `files`
  // (`what` says which files are wanted).
  std::optional<std::vector<std::string>> Split(const std::vector<std::string>& args, size_t files,
                                                std::string_view what, const TApply& apply,
                                                std::ostream& err) const;

private:
  bool IsFlag(std::string_view name) const;

  std::string_view FCommand;
  std::vector<std::string_view> FFlags;
};

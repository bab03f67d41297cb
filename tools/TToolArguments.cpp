/*
 * Walks the arguments once, collecting file names and passing options to the caller's apply as
 * they come. The first problem ends the walk, but options already applied stay applied, so the
 * caller must discard its result.
 */
#include "tools/TToolArguments.h"

#include <algorithm>
#include <ostream>

bool TToolArguments::IsFlag(std::string_view name) const {
  return std::find(FFlags.begin(), FFlags.end(), name) != FFlags.end();
}

std::optional<std::vector<std::string>> TToolArguments::Split(const std::vector<std::string>& args,
                                                              size_t files, std::string_view what,
                                                              const TApply& apply,
                                                              std::ostream& err) const {
  std::vector<std::string> names;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!arg.starts_with("--")) {
      names.emplace_back(arg);
      continue;
    }
    const size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    // Compares the whole argument, so a flag written with "=" counts as an ordinary option.
    const bool flag = IsFlag(arg);
    std::string_view value;
    if (flag) {
      // takes no value
    } else if (eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // Steps over the value, which is taken even if it starts with "--".
      value = args[++i];
    } else {
      err << FCommand << ": " << name << " needs a value\n";
      return std::nullopt;
    }
    if (const std::string problem = apply(flag ? arg : name, value); !problem.empty()) {
      err << FCommand << ": " << problem << " (given '" << value << "')\n";
      return std::nullopt;
    }
  }
  // Counted last, so a bad option is reported before a wrong number of files.
  if (names.size() != files) {
    err << FCommand << ": give " << what << "\n";
    return std::nullopt;
  }
  return names;
}

#include "tools/QtCommands.h"

#include "tools/QtCommandsModule.h"
#include "tools/RenderCommand.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <ostream>
#include <vector>

namespace {
// Where the module is looked for, in turn: tavlin-tool-qt.so in lib/tavlin of the install,
// reached from the folder of the program, and lib/tavlin beside the program's folder, as the
// build folder has it (the same place for the usual bindir); never a folder of the environment
// or the working folder. None when the program's folder is not known.
std::vector<std::string> QtModulePaths() {
  std::array<char, 4096> self{};
  const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
  const std::string program = length > 0 ? std::string(self.data(), size_t(length)) : "";
  const size_t slash = program.rfind('/');
  if (slash == std::string::npos)
    return {}; // never a path that the working folder would complete
  const std::string folder = program.substr(0, slash);
  std::vector<std::string> paths = {folder + "/" TAVLIN_MODULE_FROM_PROGRAM "/tavlin-tool-qt.so"};
  const std::string built = folder + "/../lib/tavlin/tavlin-tool-qt.so";
  if (built != paths.front())
    paths.push_back(built);
  return paths;
}

// The module, loaded once, or why it could not be.
struct TLoaded {
  void* Module = nullptr;
  std::string Failure;
};

TLoaded Load() {
  const std::vector<std::string> paths = QtModulePaths();
  if (paths.empty())
    return {nullptr, "the part of tavlin-tool that paints cannot be found: the program does not "
                     "know its own folder (/proc/self/exe)"};
  std::string failure;
  for (const std::string& path : paths) {
    if (void* const module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
      return {module, ""};
    const char* const why = dlerror();
    if (failure.empty())
      failure = "the part of tavlin-tool that paints (" + path +
                ") cannot be loaded: " + (why ? why : "unknown reason");
  }
  return {nullptr, failure};
}

// The module stays loaded for the rest of the process: its threads may still be waiting.
void* Function(const char* name, std::ostream& err) {
  static const TLoaded loaded = Load();
  if (!loaded.Module) {
    err << "error: " << loaded.Failure << "\n";
    return nullptr;
  }
  void* const function = dlsym(loaded.Module, name);
  if (!function)
    err << "error: the part of tavlin-tool that paints has no " << name << "\n";
  return function;
}
} // namespace

// The module is loaded on the thread that prepares the picture, while the board is read.
int RunRenderInModule(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto source = [](std::ostream& messages) {
    return reinterpret_cast<TBandCanvasesMaker>(Function(TQtModuleBands, messages));
  };
  return RunRenderWith(source, args, out, err);
}

int RunExportInModule(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto run = reinterpret_cast<TQtModuleCommand>(Function(TQtModuleExport, err));
  return run ? run(args, out, err) : 1;
}

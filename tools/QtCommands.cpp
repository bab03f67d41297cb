#include "tools/QtCommands.h"

#include "tools/QtCommandsModule.h"
#include "tools/RenderCommand.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <ostream>

namespace {
// The module stays loaded for the rest of the process: its threads may still be waiting.
void* LoadModule(std::ostream& err) {
  static void* const module = dlopen(QtModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* const why = dlerror();
    err << "error: the part of tavlin-tool that paints (" << QtModulePath()
        << ") cannot be loaded: " << (why ? why : "unknown reason") << "\n";
  }
  return module;
}

void* Function(const char* name, std::ostream& err) {
  void* const module = LoadModule(err);
  if (!module)
    return nullptr;
  void* const function = dlsym(module, name);
  if (!function)
    err << "error: " << QtModulePath() << " has no " << name << "\n";
  return function;
}
} // namespace

std::string QtModulePath() {
  std::array<char, 4096> self{};
  const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
  std::string folder = length > 0 ? std::string(self.data(), size_t(length)) : std::string();
  const size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
  return folder + "/../lib/tavlin/tavlin-tool-qt.so";
}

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

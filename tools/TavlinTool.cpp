// tavlin-tool: the board file format from the command line, for scripts and end-to-end
// checks. A subcommand is one entry in the table below.
#include "tools/ConvertCommand.h"
#include "tools/DrcCommand.h"
#include "tools/GcodeCommand.h"
#include "tools/GerberCommand.h"
#include "tools/InfoCommand.h"
#include "tools/PartCommand.h"
#include "tools/QtCommands.h"
#include "tools/ToolDispatch.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

namespace {
const TToolCommand Commands[] = {
    {"info", "info FILE", "print the name, version, base unit and counts of a board", RunInfo},
    {"convert", "convert IN OUT [--force]",
     "read IN and write it as OUT (--force replaces an existing OUT)", RunConvert},
    {"render", "render IN OUT.png [OPTIONS]",
     "paint the board as a view shows it, into a PNG; options --size WxH, --zoom Z, "
     "--center X,Y, --grid MODUL, --mode view|spoje|obrysy, --points no|one|all",
     RunRenderInModule},
    {"export", "export IN OUT.pdf [OPTIONS]",
     "write the board as a true-scale drawing, PDF, SVG or PNG by the suffix of OUT; options "
     "--scale S, --mirror, --layers tracks,outlines, --holes yes|no, --colors print|view, "
     "--unit-um U, --fill-clearance MM, --compensate MM, --profile-group NAME",
     RunExportInModule},
    {"gerber", "gerber IN OUTDIR [OPTIONS]",
     "write the fabrication files (Gerber X2 copper, legend, profile, Excellon drill, job "
     "file) into OUTDIR, all or nothing; options --unit-um U, --name BASE, --profile-group "
     "NAME, --legend-width MM, --fill-clearance MM (copper fill that far from every net), "
     "--compensate MM (every copper shape grows by that much)",
     RunGerber},
    {"drc", "drc IN [OPTIONS]",
     "check the board against design rules (shorts, clearance, track width, ring, drill, hole "
     "gap, board edge); options --clearance MM, --min-width MM, --min-ring MM, --min-drill MM, "
     "--hole-gap MM, --edge MM, --isolation-tool MM, --profile-group NAME, --unit-um U, --format "
     "text|json; exit 0 "
     "no violations, 1 violations, 2 arguments, 3 board not readable",
     RunDrc},
    {"gcode", "gcode IN OUTDIR [OPTIONS]",
     "write the G-code for a mill (BASE-isolation.nc, BASE-drill.nc, BASE-outline.nc) into "
     "OUTDIR, all or nothing; options --name BASE, --dialect grbl|linuxcnc, --tool MM, "
     "--passes N, --overlap F, --depth MM, --safe-z MM, --feed MM/MIN, --plunge MM/MIN, "
     "--spindle RPM, --mirror, --drill-depth MM, --outline-tool MM, --outline-depth MM, "
     "--step-down MM, --tabs N, --tab-width MM, --profile-group NAME, --unit-um U",
     RunGcode},
    {"part", "part FAMILY OUT [OPTS]",
     "write one built-in part (DIP, SOIC, HDR1, HDR2, TO92, TO220, RES, DIODE, CAP, LED, SCREW, "
     "0805, 1206) as a board, pin 1 at the origin; options --pins N, --pitch MM, --row MM, "
     "--pad MM, --hole MM, --unit-um U; --list names the families and their parameters; exit 2 "
     "for parameters the family does not take",
     RunPart},
};
} // namespace

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN); // a file size limit fails the write, not the process
  const std::vector<std::string> args(argv + 1, argv + argc);
  int status = 1;
  try {
    status = RunTavlinTool(Commands, args, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n"; // no memory, no thread: said, not aborted
  }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return status; // the sanitizers' last checks run at the normal end
#else
  // Every file is written and closed by now. What a normal end adds (the statics' destructors,
  // waking the painting threads to end them) costs about a millisecond, as much as a small
  // board's picture takes to paint.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
#endif
}

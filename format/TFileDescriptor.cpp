#include "format/TFileDescriptor.h"

#include <unistd.h>

bool TFileDescriptor::Close() {
  if (FFd < 0)
    return true;
  const int fd = FFd;
  FFd = -1;
  // After an interrupted close the descriptor is gone on Linux; retrying could close
  // another file's descriptor.
  return ::close(fd) == 0;
}

#pragma once

// Owns one open POSIX file descriptor and closes it when it goes, so that a file is released
// on every path out of a read or a write, exceptions included.
class TFileDescriptor {
public:
  TFileDescriptor() = default;
  explicit TFileDescriptor(int fd) : FFd(fd) {}
  ~TFileDescriptor() { Close(); }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  TFileDescriptor(TFileDescriptor&& other) noexcept : FFd(other.Release()) {}
  TFileDescriptor& operator=(TFileDescriptor&& other) noexcept {
    if (this != &other)
      Reset(other.Release());
    return *this;
  }

  void Reset(int fd) {
    Close();
    FFd = fd;
  }
  // Gives the descriptor up without closing it.
  int Release() {
    const int fd = FFd;
    FFd = -1;
    return fd;
  }
  int Get() const { return FFd; }
  bool IsOpen() const { return FFd >= 0; }
  // Closes now and reports whether the system accepted the close (a deferred write error
  // can surface here).
  bool Close();

private:
  int FFd = -1;
};

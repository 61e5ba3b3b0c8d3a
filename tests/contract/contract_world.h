// The machine a contract test runs on: the OS services under test plus a few ways to lay out
// folders and files and look at them from outside those services. One implementation wraps
// the simulated machine, the other the real Win32 services on a temporary folder.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/errors.h"
#include "platform/os.h"

namespace kolvar::contract {

class ContractWorld {
 public:
  virtual ~ContractWorld() = default;
  virtual Os& os() = 0;

  // A fresh empty folder (no trailing backslash); its drive is current and it is that
  // drive's current directory.
  virtual std::string root() = 0;
  // A fresh empty folder on a second drive whose current directory is its root; empty when
  // the machine has no second drive to offer.
  virtual std::string otherRoot() = 0;
  // A drive letter the machine does not have.
  virtual char missingDrive() = 0;
  // A drive letter that exists but has no medium; 0 when the machine cannot make one.
  virtual char notReadyDrive() = 0;

  virtual void makeFile(const std::string& path, const std::string& bytes, bool hidden = false,
                        bool system = false) = 0;
  virtual void makeFolder(const std::string& path) = 0;
  // Gives a file or folder that is there the read-only attribute.
  virtual void makeReadOnly(const std::string& path) = 0;
  virtual bool exists(const std::string& path) = 0;
  virtual bool isFolder(const std::string& path) = 0;
  // The bytes of a file; empty when it is missing.
  virtual std::string content(const std::string& path) = 0;
  // What is there, for failure messages.
  virtual std::string dump() = 0;
};

// The error number a call fails with; 0 when it succeeds.
inline int ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const PlatformError& e) {
    return e.number();
  }
  return 0;
}

// Made fresh for every test by the side the tests are linked into.
std::unique_ptr<ContractWorld> MakeContractWorld();

}  // namespace kolvar::contract

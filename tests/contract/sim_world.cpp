// The contract tests' machine on the host: the simulated machine with drives C and D, a
// drive N without a medium, and the test folders C:\T and D:\T.
#include "tests/contract/contract_world.h"
#include "tests/sim/sim_machine.h"

namespace kolvar::contract {

namespace {

class SimWorld : public ContractWorld {
 public:
  SimWorld() {
    machine_.addDrive('C').addDrive('D').addDrive('N', sim::DriveState::NotReady);
    machine_.folder("C:\\T").folder("D:\\T").setCurrent("C:\\T");
  }

  Os& os() override { return machine_; }
  std::string root() override { return "C:\\T"; }
  std::string otherRoot() override { return "D:\\T"; }
  char missingDrive() override { return 'Q'; }
  char notReadyDrive() override { return 'N'; }

  void makeFile(const std::string& path, const std::string& bytes, bool hidden,
                bool system) override {
    machine_.file(path, bytes, hidden, system);
  }
  void makeFolder(const std::string& path) override { machine_.folder(path); }
  void makeReadOnly(const std::string& path) override { machine_.readOnly(path); }
  bool exists(const std::string& path) override { return machine_.exists(path); }
  bool isFolder(const std::string& path) override { return machine_.isFolder(path); }
  std::string content(const std::string& path) override { return machine_.content(path); }
  std::string dump() override { return machine_.dump(); }

 private:
  sim::SimMachine machine_;
};

}  // namespace

std::unique_ptr<ContractWorld> MakeContractWorld() {
  return std::make_unique<SimWorld>();
}

}  // namespace kolvar::contract

// merrivan-install: the text-mode installer, on this computer's terminal and directories.
// It takes no arguments.

#include <exception>
#include <iostream>

#include "merrivan/dos/host_machine.h"
#include "merrivan/installer/program.h"

int main() {
    try {
        merrivan::dos::HostMachine machine(merrivan::dos::HostOptions::from_environment());
        return merrivan::installer::run_installer(machine);
    } catch (const std::exception& e) {
        std::cerr << "merrivan-install: " << e.what() << "\n";
        return 1;
    }
}

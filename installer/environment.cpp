#include "merrivan/installer/environment.h"

namespace merrivan::installer {

namespace {
dos::Registers multiplex(dos::Machine& machine, std::uint16_t service) {
    dos::Registers regs;
    regs.ax = service;
    machine.multiplex(regs);
    return regs;
}
}  // namespace

bool windows_is_running(dos::Machine& machine) {
    if (multiplex(machine, 0x160A).ax == 0) {
        return true;
    }
    if ((multiplex(machine, 0x1600).al() & 0x2F) != 0) {
        return true;
    }
    if (multiplex(machine, 0x4680).ax != 0) {
        return false;
    }
    dos::Registers task_switcher;
    task_switcher.ax = 0x4B02;
    task_switcher.bx = 0;
    task_switcher.es = 0;
    task_switcher.di = 0;
    machine.multiplex(task_switcher);
    if (task_switcher.ax == 0) {
        return false;
    }
    const dos::Registers init = multiplex(machine, 0x1605);
    multiplex(machine, 0x1606);  // the exit broadcast that pairs with 1605h: no answer to read
    return init.cx == 0xFFFF;
}

}  // namespace merrivan::installer

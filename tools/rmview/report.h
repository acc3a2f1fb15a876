// The machine's resource report: devices with their drivers (PCI, USB, block
// and network devices from /sys), interrupts with counts and owners
// (/proc/interrupts) and DMA channels (/proc/dma). Each listing reads below
// a root directory ("" for the machine itself, a fixture tree in tests).
#pragma once

#include <string>
#include <string_view>

namespace rmview {

std::string hardwareReport(const std::string& root);
// With the pci.ids and usb.ids of idsDir (hardwareReport: idsDirectory()).
std::string hardwareReport(const std::string& root, const std::string& idsDir);
std::string interruptReport(const std::string& root);
std::string dmaReport(const std::string& root);

// Pieces of the listings, for tests.
struct InterruptLine {
    std::string irq;               // "24", "NMI"
    unsigned long long count = 0;  // summed over the processors
    std::string controller;        // "IO-APIC"; empty for the named ones
    std::string trigger;           // "5-edge"
    std::string owners;            // "ACPI:Ged", or the description of a named one
};
// One line of /proc/interrupts after its header of cpus processors; false for
// a line that is not one.
bool parseInterruptLine(std::string_view line, int cpus, InterruptLine& out);
// The PCI class of a class code (0x060000: "Bridge").
std::string_view pciClassName(unsigned classCode);

}  // namespace rmview

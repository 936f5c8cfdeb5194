/*
 * Builds canned console text as pure functions that keep no state, so the caller sends the banner,
 * passes in each command and holds the environment. Answers are chosen by the command's text
 * alone, and their sizes and offsets are fixed whatever arguments were typed.
 */
#pragma once

#include <QByteArray>

// A U-Boot console as the repeater's U-Boot 2009.11 prints it: the banner with its NAND line, the
// count-down, and for each command its echo, its output and the prompt "U-Boot > ".
inline QByteArray Banner(const QByteArray& version = "R012", const QByteArray& nand = "NAND:  1024 MiB\r\n") {
    // The nand text is spliced in as it stands, so it must bring its own line end; an empty one
    // drops the line.
    return "\r\n\r\nU-Boot 2009.11 " + version +
           " (Mar 01 2013 - 10:00:00)\r\n\r\nI2C:   ready\r\nDRAM:  128 MB\r\n" + nand +
           "MMC:   davinci: 0\r\nIn:    serial\r\nOut:   serial\r\nErr:   serial\r\nARM Clock : 300000000 "
           "Hz\r\n"
           "DDR Clock : 150000000 Hz\r\nNet:   Ethernet PHY: GENERIC @ 0x00\r\nDaVinci-EMAC\r\n"
           "Hit any key to stop autoboot:  3 ";
}

inline const QByteArray kEnv =
    "bootdelay=3\r\nbaudrate=115200\r\nbootfile=\"uImage\"\r\n"
    "bootcmd=nand read.e 0xc0200000 0x6400000 0x1a2000; fpga load 0 0xc0200000 0x1a2000; "
    "nand read.e 0xc0700000 0x2400000 0x2ab000; bootm 0xc0700000\r\n"
    "stdin=serial\r\nstdout=serial\r\nstderr=serial\r\nethact=DaVinci-EMAC\r\n\r\n"
    "Environment size: 412/131068 bytes\r\n";

inline QByteArray UbootAnswer(const QByteArray& command, const QByteArray& env) {
    // Trimming takes off the typed carriage return, so "reset\r" is echoed as "reset\r\n".
    const QByteArray echo = command.trimmed() + "\r\n";
    // The match is exact, return included: "printenv bootcmd\r" falls through to the bare prompt.
    if (command == "printenv\r") {
        return echo + env + "U-Boot > ";
    }
    if (command == "saveenv\r") {
        return echo +
               "Saving Environment to NAND...\r\nErasing Nand...\r\nWriting to Nand... done\r\nU-Boot > ";
    }
    // No prompt follows, since the board restarts; the next text would be a new banner.
    if (command == "reset\r") {
        return echo + "resetting ...\r\n";
    }
    // 0x2ab000 is 2797568, the same size the nand write answer reports.
    if (command.startsWith("tftp ")) {
        return echo + "Using DaVinci-EMAC device\r\nTFTP from server 192.168.1.10; our IP address is "
                      "192.168.1.99\r\n"
                      "Loading: #################################\r\ndone\r\nBytes transferred = 2797568 "
                      "(2ab000 hex)\r\n"
                      "U-Boot > ";
    }
    if (command.startsWith("nand erase")) {
        return echo +
               "\r\nNAND erase: device 0 offset 0x2400000, size 0x2000000\r\nErasing at 0x43e0000 --  50% "
               "complete.\rErasing at 0x43e0000 -- 100% complete.\r\nOK\r\nU-Boot > ";
    }
    if (command.startsWith("nand write")) {
        return echo + "\r\nNAND write: device 0 offset 0x2400000, size 0x2ab000\r\n 2797568 bytes written: "
                      "OK\r\nU-Boot > ";
    }
    return echo + "U-Boot > ";
}
